#include "host/cell_entry.h"

#include "suite/sheet/model/defined_names.h"
#include "suite/sheet/model/error_values.h"
#include "suite/sheet/model/number_format.h"

namespace torvane::host {

CellEntry ReadCellEntry(std::string_view typed, suite::DateSystem dates) {
    CellEntry entry;
    if (typed.empty()) return entry;
    if (typed.front() == '\'') {
        entry.value = std::string(typed.substr(1));
        return entry;
    }
    if (typed.front() == '=' && typed.size() > 1) {
        entry.formula = std::string(typed);
        return entry;
    }
    const std::string upper = suite::FoldName(typed);
    if (upper == "TRUE" || upper == "FALSE") {
        entry.value = upper == "TRUE";
        return entry;
    }
    if (const auto code = suite::ErrorValueCode(typed)) {
        entry.value = Variant::Error(*code);
        return entry;
    }
    if (const auto number = suite::ReadNumberInput(typed, dates)) {
        entry.value = number->value;
        entry.kind = number->kind;
        return entry;
    }
    entry.value = std::string(typed);
    return entry;
}

void FormatForEntry(suite::Workbook& book, size_t sheet, suite::CellRef ref, const CellEntry& entry) {
    std::string_view code;
    switch (entry.kind) {
        case suite::NumberInputKind::Date: code = suite::kDateFormatCode; break;
        case suite::NumberInputKind::Time: code = suite::kTimeFormatCode; break;
        case suite::NumberInputKind::DateTime: code = suite::kDateTimeFormatCode; break;
        default: return;
    }
    if (!entry.formula.empty() || entry.value.Type() != VarType::Double) return;
    suite::Sheet& target = book.SheetAt(sheet);
    suite::CellFormat format = book.Formats().At(target.Style(ref));
    if (suite::IsDateFormat(format.numberFormat)) return;
    format.numberFormat = std::string(code);
    format.applyNumberFormat = true;
    target.SetStyle(ref, book.Formats().Add(format));
}

}  // namespace torvane::host
