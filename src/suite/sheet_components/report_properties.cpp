#include "suite/sheet_components/report_properties.h"

#include <fmt/format.h>

#include "platform/automation/conversions.h"
#include "platform/suite/report_property_names.h"
#include "suite/sheet_components/mem_file_encoder.h"

namespace torvane::suite {
namespace {

constexpr std::string_view kPrefix = "=\"ENCODE_";

// A property's name is two underscores, a word and two underscores.
bool IsPropertyName(std::string_view name) {
    return name.size() > 4 && name.starts_with("__") && name.ends_with("__");
}

}  // namespace

ReportProperties ReportProperties::Read(const Workbook& book) {
    ReportProperties properties;
    auto take = [&](const NameTable& names) {
        for (const DefinedName& name : names) {
            if (!IsPropertyName(name.name)) continue;
            const std::string& formula = name.value;
            if (!formula.starts_with(kPrefix) || formula.size() < kPrefix.size() + 1 || formula.back() != '"') {
                // An empty text constant is what the component writes when its encoder failed.
                if (formula != "=\"\"") properties.problems_.push_back(fmt::format("{} holds {}", name.name, formula));
                continue;
            }
            try {
                // The encoder's own decoding, called directly: the trace is for the component's calls.
                properties.values_[name.name] = DecodePropertyValue(formula.substr(2, formula.size() - 3));
            } catch (const ComError& error) {
                properties.problems_.push_back(fmt::format("{} cannot be decoded: {}", name.name, error.Description()));
            }
        }
    };
    take(book.Names());
    if (book.SheetCount() > 0) take(book.SheetAt(0).Names());
    return properties;
}

Variant ReportProperties::Get(std::string_view name) const {
    const auto it = values_.find(name);
    return it == values_.end() ? Variant() : it->second;
}

std::optional<int32_t> ReportProperties::Whole(std::string_view name) const {
    const Variant value = Get(name);
    if (value.Type() != VarType::Integer && value.Type() != VarType::Long) return std::nullopt;
    return CLng(value);
}

std::string ReportProperties::TextOf(std::string_view name) const {
    const Variant value = Get(name);
    return value.IsString() ? value.StringValue() : std::string();
}

std::optional<Date> ReportProperties::Day() const {
    const Variant value = Get(report_property::kRptBeginDate);
    if (value.Type() != VarType::Date) return std::nullopt;
    return value.DateValue();
}

}  // namespace torvane::suite
