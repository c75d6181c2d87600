// One line of a script of actions, split into its words: blanks separate words, a word in double quotes may
// hold blanks (a doubled quote inside stands for one), and "#" outside quotes starts a comment.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::ui {

// What is wrong with an action line; the backend writes it into the transcript and skips the line.
class ActionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The words of the line; none for a blank line or a comment. ActionError for a quote left open.
std::vector<std::string> SplitActionLine(std::string_view line);

}  // namespace torvane::ui
