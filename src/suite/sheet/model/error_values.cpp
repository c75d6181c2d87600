#include "suite/sheet/model/error_values.h"

#include <array>
#include <utility>

#include "platform/automation/text.h"

namespace torvane::suite {
namespace {

constexpr std::array<std::pair<int32_t, std::string_view>, 9> kErrors{{
    {cell_error::kNull, "#NULL!"},
    {cell_error::kDiv0, "#DIV/0!"},
    {cell_error::kValue, "#VALUE!"},
    {cell_error::kRef, "#REF!"},
    {cell_error::kName, "#NAME?"},
    {cell_error::kNum, "#NUM!"},
    {cell_error::kNA, "#N/A"},
    {cell_error::kSpill, "#SPILL!"},
    {cell_error::kCalc, "#CALC!"},
}};

}  // namespace

std::string_view ErrorValueText(int32_t code) {
    for (const auto& [number, text] : kErrors)
        if (number == code) return text;
    return {};
}

std::optional<int32_t> ErrorValueCode(std::string_view text) {
    for (const auto& [number, errorText] : kErrors)
        if (EqualsNoCase(errorText, text)) return number;
    return std::nullopt;
}

bool IsErrorValueCode(int32_t code) { return !ErrorValueText(code).empty(); }

}  // namespace torvane::suite
