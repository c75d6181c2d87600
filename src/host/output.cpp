#include "host/output.h"

#include <fmt/format.h>

#include "host/function_cells.h"
#include "platform/automation/conversions.h"
#include "platform/automation/terminal_text.h"

namespace torvane::host {

Output::Output(bool json, std::ostream& out) : json_(json), out_(out) {}

void Output::Field(std::string_view key, const std::string& text) { Field(key, text, text); }

void Output::Field(std::string_view key, const std::string& text, nlohmann::json value) {
    if (json_) object_[std::string(key)] = std::move(value);
    else WriteLine(key, text);
}

void Output::Item(std::string_view listKey, std::string_view lineKey, const std::string& text, nlohmann::json value) {
    if (!json_) {
        WriteLine(lineKey, text);
        return;
    }
    List(listKey);
    object_[std::string(listKey)].push_back(std::move(value));
}

void Output::Line(const std::string& text) {
    if (!json_) WriteLine({}, text);
}

void Output::List(std::string_view listKey) {
    if (json_ && !object_.contains(listKey)) object_[std::string(listKey)] = nlohmann::json::array();
}

void Output::Cell(const std::string& sheet, const std::string& cell, const Variant& value) {
    Item("cells", "value", sheet + "!" + cell + " = " + CellText(value),
         nlohmann::json{{"sheet", sheet}, {"cell", cell}, {"value", CellJson(value)}});
}

void Output::Result(const Variant& value) { Field("result", ResultText(value), ResultJson(value)); }

void Output::Transcript(const std::string& line) {
    if (!json_) {
        // A text of several lines prints as lines, each marked with the event's word ("message: ").
        const std::string mark = line.substr(0, line.find(": ") == std::string::npos ? 0 : line.find(": ") + 2);
        size_t start = 0;
        for (bool first = true;; first = false) {
            const size_t end = line.find('\n', start);
            std::string piece = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!piece.empty() && piece.back() == '\r') piece.pop_back();
            WriteLine({}, (first ? std::string() : mark) + piece);
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return;
    }
    List("transcript");
    object_["transcript"].push_back(line);
}

void Output::Failure(std::string_view code, const std::string& message) {
    if (!json_) return;
    object_.erase("result");
    object_["error"] = nlohmann::json{{"code", code}, {"message", message}};
}

void Output::WriteLine(std::string_view key, std::string_view text) {
    if (!key.empty()) out_ << key << ": ";
    out_ << TerminalText(text, LineBreaks::Mark) << '\n' << std::flush;
}

void Output::Finish() {
    // File names and workbook texts need not be UTF-8; such bytes show as U+FFFD rather than stopping the output.
    if (json_) out_ << object_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n' << std::flush;
}

std::string ResultText(const Variant& value) {
    switch (value.Type()) {
        case VarType::Null: return "Null";
        case VarType::Empty: return "Empty";
        case VarType::Bytes: return fmt::format("workbook ({} bytes)", value.BytesValue().size());
        case VarType::Array: return "array";
        case VarType::Object: return "object";
        case VarType::Error: return fmt::format("Error {}", value.ErrorCode());
        default: return CStr(value);
    }
}

nlohmann::json ResultJson(const Variant& value) {
    switch (value.Type()) {
        case VarType::Null:
        case VarType::Empty: return nullptr;
        case VarType::Integer: return value.IntegerValue();
        case VarType::Long: return value.LongValue();
        case VarType::Double: return value.DoubleValue();
        case VarType::Boolean: return value.BoolValue();
        case VarType::String: return value.StringValue();
        case VarType::Bytes: return nlohmann::json{{"bytes", value.BytesValue().size()}};
        default: return ResultText(value);
    }
}

nlohmann::json CellJson(const Variant& value) {
    switch (value.Type()) {
        case VarType::Empty:
        case VarType::Null: return nullptr;
        case VarType::Integer:
        case VarType::Long:
        case VarType::Double:
        case VarType::Boolean: return ResultJson(value);
        default: return CellText(value);
    }
}

}  // namespace torvane::host
