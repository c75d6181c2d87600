// What the `show` action writes: the state of one control, or of the whole form, as a person would see it,
// one text a line (the backend puts "state: " before each).
#pragma once

#include <string>
#include <vector>

namespace torvane {
class Control;
class Form;
}  // namespace torvane

namespace torvane::ui {

// "NAME visible|hidden[ disabled]" followed by what the control shows; a grid adds one line per row.
std::vector<std::string> DescribeControl(const Control& control);
// The form's caption and size, then the names of its visible controls.
std::vector<std::string> DescribeForm(const Form& form);

// A text in double quotes, a quote inside doubled and line breaks written as \n, so one event stays one line.
std::string Quoted(const std::string& text);
// A text with its line breaks written as \n.
std::string OneLine(const std::string& text);

}  // namespace torvane::ui
