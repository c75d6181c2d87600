#include "host/output.h"

#include <fmt/format.h>

#include "platform/automation/conversions.h"

namespace torvane::host {

Output::Output(bool json, std::ostream& out) : json_(json), out_(out) {}

void Output::Put(std::string_view key, nlohmann::json value) {
    const std::string name(key);
    if (!object_.contains(name)) {
        object_[name] = std::move(value);
        return;
    }
    if (lists_.insert(name).second) object_[name] = nlohmann::json::array({object_[name]});
    object_[name].push_back(std::move(value));
}

void Output::Field(std::string_view key, const std::string& text) { Field(key, text, text); }

void Output::Field(std::string_view key, const std::string& text, nlohmann::json value) {
    if (json_) Put(key, std::move(value));
    else out_ << key << ": " << text << '\n' << std::flush;
}

void Output::Result(const Variant& value) { Field("result", ResultText(value), ResultJson(value)); }

void Output::Transcript(const std::string& line) {
    if (!json_) {
        out_ << line << '\n' << std::flush;
        return;
    }
    if (!object_.contains("transcript")) object_["transcript"] = nlohmann::json::array();
    object_["transcript"].push_back(line);
}

void Output::Error(const std::string& text) {
    if (json_) object_["error"] = text;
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

}  // namespace torvane::host
