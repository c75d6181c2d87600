#include "dataservices/open_reports.h"

#include "dataservices/cycles.h"
#include "floor/component_state.h"
#include "platform/automation/conversions.h"
#include "platform/automation/text.h"
#include "platform/automation/variant.h"

namespace torvane {
namespace {

// Entries of the inner array that describes one open workbook.
constexpr int32_t kKindEntry = 0;
constexpr int32_t kNameEntry = 1;
constexpr int32_t kYearEntry = 3;
constexpr int32_t kPeriodEntry = 4;
constexpr int32_t kDayEntry = 5;
// The column of a row that holds that inner array.
constexpr int32_t kDescriptionColumn = 1;

std::string NameKey(std::string_view name) { return UCase(Trim(name)); }

// A Null name matches nothing, as a comparison with Null holds for nothing.
bool SameName(const Variant& entry, const std::string& key) { return !entry.IsNull() && NameKey(CStr(entry)) == key; }

// Walks the rows of the stored list until one matches. Any fault of the list's shape ends the walk with false,
// even when a later row would have matched.
template <class Matches>
bool AnyOpenRow(Matches matches) {
    const Variant& list = Component().HaveOpenRptInfo;
    if (list.IsNull() || list.IsEmpty()) return false;
    try {
        const VariantArray& rows = list.ArrayValue();
        for (int32_t row = rows.LBound(1); row <= rows.UBound(1); ++row) {
            const VariantArray& entries = rows(row, kDescriptionColumn).ArrayValue();
            if (matches(entries)) return true;
        }
    } catch (const ComError&) {
        // A list of another shape than the host's holds nothing that is open.
    }
    return false;
}

}  // namespace

bool IsTemplateOpen(int32_t kind, const std::string& templateName) {
    if (kind != report_kind::kTemplate) return false;
    const Variant wantedKind(kind);
    const std::string key = NameKey(templateName);
    return AnyOpenRow([&](const VariantArray& entries) {
        return VarEquals(entries(kKindEntry), wantedKind) && SameName(entries(kNameEntry), key);
    });
}

bool IsReportDataOpen(int32_t kind, const std::string& templateName, int32_t cycle, int32_t year, int32_t period,
                      const std::string&, Date day) {
    if (kind != report_kind::kFillData) return false;
    const Variant wantedKind(kind), wantedYear(year), wantedPeriod(period), wantedDay(day), marker(kDailyMarker);
    const std::string key = NameKey(templateName);
    return AnyOpenRow([&](const VariantArray& entries) {
        // Every entry is read before either test, so a row too short for a daily report ends the walk.
        const Variant& rowKind = entries(kKindEntry);
        const Variant& rowName = entries(kNameEntry);
        const Variant& rowYear = entries(kYearEntry);
        const Variant& rowPeriod = entries(kPeriodEntry);
        const Variant& rowDay = entries(kDayEntry);
        const bool sameReport = VarEquals(rowKind, wantedKind) && SameName(rowName, key);
        const bool sameDay = cycle == cycle::kDaily && VarEquals(rowYear, marker) && VarEquals(rowPeriod, marker) &&
                             VarEquals(rowDay, wantedDay);
        const bool samePeriod = VarEquals(rowYear, wantedYear) && VarEquals(rowPeriod, wantedPeriod);
        return sameReport && (sameDay || samePeriod);
    });
}

}  // namespace torvane
