#include "calc/answer_cache.h"

#include <bit>
#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace torvane::calc {
namespace {

std::mutex guard;
std::unordered_map<std::string, Variant>& Kept() {
    static std::unordered_map<std::string, Variant> kept;
    return kept;
}

void AppendNumber(std::string& key, double value) {
    // The bits, not a printed form: two doubles that print alike are still different calls.
    const auto bits = std::bit_cast<uint64_t>(value);
    key.append(reinterpret_cast<const char*>(&bits), sizeof bits);
}

void AppendText(std::string& key, std::string_view text) {
    const auto size = static_cast<uint64_t>(text.size());
    key.append(reinterpret_cast<const char*>(&size), sizeof size);
    key.append(text);
}

bool AppendValue(std::string& key, const Variant& value) {
    key.push_back(static_cast<char>(value.Type()));
    switch (value.Type()) {
        case VarType::Empty:
        case VarType::Null:
            return true;
        case VarType::Error:
            AppendNumber(key, value.ErrorCode());
            return true;
        case VarType::Integer:
            AppendNumber(key, value.IntegerValue());
            return true;
        case VarType::Long:
            AppendNumber(key, value.LongValue());
            return true;
        case VarType::Double:
            AppendNumber(key, value.DoubleValue());
            return true;
        case VarType::Boolean:
            key.push_back(value.BoolValue() ? '1' : '0');
            return true;
        case VarType::Date:
            AppendNumber(key, value.DateValue().Serial());
            return true;
        case VarType::String:
            AppendText(key, value.StringValue());
            return true;
        case VarType::Object:
        case VarType::Bytes:
        case VarType::Array:
            return false;
    }
    return false;
}

}  // namespace

std::optional<std::string> AnswerKey(std::string_view function, std::string_view context,
                                     const std::vector<Variant>& args) {
    std::string key;
    AppendText(key, function);
    AppendText(key, context);
    for (const Variant& arg : args)
        if (!AppendValue(key, arg)) return std::nullopt;
    return key;
}

std::optional<Variant> KeptAnswer(const std::string& key) {
    const std::lock_guard lock(guard);
    const auto it = Kept().find(key);
    if (it == Kept().end()) return std::nullopt;
    return it->second;
}

void KeepAnswer(std::string key, Variant answer) {
    const std::lock_guard lock(guard);
    Kept().insert_or_assign(std::move(key), std::move(answer));
}

void ForgetAnswers() noexcept {
    const std::lock_guard lock(guard);
    Kept().clear();
}

}  // namespace torvane::calc
