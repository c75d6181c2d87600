// What a command tells its caller on standard output: "key: value" lines as they come, or with --json one
// JSON object at the end. The object always has the same shape: "result" (the method's return value) and
// named fields; a list is always an array, there also when it stays empty; the dialogs' lines are the array
// "transcript"; a failure is "error": {"code", "message"} in place of "result".
#pragma once

#include <ostream>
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
    // One entry of a list: the line "lineKey: text", or value appended to the array listKey.
    void Item(std::string_view listKey, std::string_view lineKey, const std::string& text, nlohmann::json value);
    // A line of a table that only line mode shows; the JSON object has the table's data in a list.
    void Line(const std::string& text);
    // The array listKey is there even when no entry comes.
    void List(std::string_view listKey);
    // A cell and its value: the line "value: Sheet!B3 = 5000", or {"sheet", "cell", "value"} in the array
    // "cells".
    void Cell(const std::string& sheet, const std::string& cell, const Variant& value);
    // "result: VALUE", the value as the automation run time shows it.
    void Result(const Variant& value);
    // A line that the dialogs wrote (dialog:, message:, ...): printed at once, or kept for the array
    // "transcript". A text of several lines stays one entry of the array.
    void Transcript(const std::string& line);
    // A failure of the command, under a code from the table in README; the text also goes to standard error.
    void Failure(std::string_view code, const std::string& message);

    // Writes the JSON object; nothing in line mode.
    void Finish();

private:
    // Every line of line mode passes here. Texts come from the store and from other companies' templates,
    // so their control characters are shown as marks: none can move the terminal's cursor or start a line
    // that a reader would take for the command's own.
    void WriteLine(std::string_view key, std::string_view text);

    bool json_;
    std::ostream& out_;
    nlohmann::json object_ = nlohmann::json::object();
};

// A result as text: True/False, Null, numbers, texts, "workbook (N bytes)" for content.
[[nodiscard]] std::string ResultText(const Variant& value);
[[nodiscard]] nlohmann::json ResultJson(const Variant& value);
// A cell's value in JSON: numbers and Booleans as themselves, texts and error values (#NAME?) as strings,
// an empty cell as null.
[[nodiscard]] nlohmann::json CellJson(const Variant& value);

}  // namespace torvane::host
