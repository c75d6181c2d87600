#include "host/safe_name.h"

#include <fmt/format.h>

#include "platform/automation/date.h"
#include "platform/automation/utf8.h"
#include "platform/suite/report_property_names.h"

namespace torvane::host {
namespace {

constexpr size_t kMostBytes = 160;
constexpr std::string_view kUnsafe = "/\\:*?\"<>|";

bool IsTrimmed(char c) { return c == ' ' || c == '.'; }

}  // namespace

std::string SafeFileStem(std::string_view text) {
    std::string safe;
    for (size_t at = 0; at < text.size();) {
        const size_t length = Utf8SequenceLength(text, at);
        const auto c = static_cast<unsigned char>(text[at]);
        if (length == 0 || (length == 1 && (c < 0x20 || c == 0x7F || kUnsafe.find(text[at]) != std::string_view::npos))) {
            safe += '_';
            at += length == 0 ? 1 : length;
            continue;
        }
        if (safe.size() + length > kMostBytes) break;
        safe.append(text.substr(at, length));
        at += length;
    }
    size_t first = 0, last = safe.size();
    while (first < last && IsTrimmed(safe[first])) ++first;
    while (last > first && IsTrimmed(safe[last - 1])) --last;
    safe = safe.substr(first, last - first);
    return safe.empty() ? std::string("report") : safe;
}

std::string WorkbookTitle(const ReportProperties& properties) {
    const std::string name = properties.TemplateName();
    const auto kind = properties.Kind();
    if (kind == kKindTemplate) return name + " template";

    const std::string period =
        PeriodLabel(properties.Cycle(), properties.Year(), properties.Period(), properties.Day());
    std::string title = name;
    for (const std::string& part : {period, properties.CurrencyNumber()})
        if (!part.empty()) title += " " + part;
    // A parent's review of what a company below it handed in names the company and the revision.
    if (const auto revision = properties.Whole(report_property::kCsRevision); kind == kKindView && revision)
        title += fmt::format(" {} r{} review", properties.CompanyNum(), *revision);
    else if (kind == kKindView) title += " view";
    return title;
}

}  // namespace torvane::host
