// What a command tells its caller on standard output: "key: value" lines as they come, or with --json one
// JSON object at the end, whose keys are the same (a key said more than once holds a list) and whose
// "transcript" holds the lines of the dialogs.
#pragma once

#include <ostream>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/automation/variant.h"

namespace torvane::host {

class Output {
public:
    Output(bool json, std::ostream& out);

    [[nodiscard]] bool Json() const { return json_; }

    void Field(std::string_view key, const std::string& text);
    void Field(std::string_view key, const std::string& text, nlohmann::json value);
    // "result: VALUE", the value as the automation run time shows it.
    void Result(const Variant& value);
    // A line that the dialogs wrote (dialog:, message:, ...): printed at once, or kept for the JSON object.
    void Transcript(const std::string& line);
    // A failure of the command; goes to the JSON object as "error" (the text also goes to standard error).
    void Error(const std::string& text);

    // Writes the JSON object; nothing in line mode.
    void Finish();

private:
    void Put(std::string_view key, nlohmann::json value);

    bool json_;
    std::ostream& out_;
    nlohmann::json object_ = nlohmann::json::object();
    std::set<std::string, std::less<>> lists_;  // keys said more than once
};

// A result as text: True/False, Null, numbers, texts, "workbook (N bytes)" for content.
[[nodiscard]] std::string ResultText(const Variant& value);
[[nodiscard]] nlohmann::json ResultJson(const Variant& value);

}  // namespace torvane::host
