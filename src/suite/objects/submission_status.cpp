#include "suite/objects/submission_status.h"

#include <charconv>

#include <fmt/format.h>

#include "platform/automation/date_functions.h"
#include "platform/automation/text.h"
#include "platform/suite/report_cycles.h"
#include "suite/calls/suite_text.h"
#include "suite/calls/traced_call.h"
#include "suite/objects/company_scope.h"
#include "suite/objects/sessions.h"
#include "suite/store/iso_date.h"
#include "suite/store/period_label.h"
#include "suite/store/settings.h"
#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

// The rows of the matrix: the companies below the session's, and its own when it reports to a parent or has
// no company below it.
std::vector<CompanyInfo> RowCompanies(Database& database, const CompanyInfo& own) {
    auto query = database.Prepare(std::string(kReadableCompanies) + "SELECT FNumber FROM readable WHERE FNumber <> ?1 "
                                                                    "ORDER BY FNumber");
    query.Bind(1, own.number);
    std::vector<CompanyInfo> rows;
    while (query.Next())
        if (auto company = FindCompany(database, query.Text(0))) rows.push_back(std::move(*company));
    if (!own.parentNumber.empty() || rows.empty()) rows.insert(rows.begin(), own);
    return rows;
}

std::vector<TemplateInfo> Columns(Database& database, const std::string& company, const std::vector<std::string>& numbers) {
    std::vector<TemplateInfo> columns;
    if (numbers.empty()) {
        auto query = database.Prepare("SELECT FRptGroupID FROM catalogue WHERE FCompanyNum = ?1 ORDER BY FRptGroupNum");
        query.Bind(1, company);
        std::vector<int32_t> ids;
        while (query.Next()) ids.push_back(static_cast<int32_t>(query.Int(0)));
        for (int32_t id : ids)
            if (auto info = FindTemplate(database, company, id)) columns.push_back(std::move(*info));
        return columns;
    }
    for (const std::string& number : numbers) {
        const int32_t id = TemplateIdByNumber(database, company, number);
        auto info = id ? FindTemplate(database, company, id) : std::nullopt;
        if (!info)
            RaiseSuiteError(suite_errc::kNotFound,
                            fmt::format(fmt::runtime(SuiteText("本单位的报表目录中没有编号为 {0} 的报表模板。")), number));
        columns.push_back(std::move(*info));
    }
    return columns;
}

Date PeriodEnd(int32_t cycle, int32_t year, int32_t period, Date day) {
    if (cycle == 0) return day;
    const int32_t month = std::min(12, period * cycle);
    return Date::FromCivil(year, month, DaysInMonth(year, month));
}

std::string DayOf(const std::string& timestamp) { return timestamp.substr(0, 10); }

}  // namespace

std::optional<Date> SubmissionDeadline(Database& database, const TemplateInfo& info, int32_t year, int32_t period, Date day) {
    const std::string prefix = std::string(setting::kDeadlinePrefix) + info.number;
    if (const auto fixed = ReadSetting(database, prefix + "." + PeriodLabelOf(info.cycle, year, period, day)))
        if (const auto label = ParsePeriodLabel(*fixed); label && label->day) return label->day;
    if (const auto days = ReadSetting(database, prefix)) {
        int32_t count = 0;
        const auto [end, ec] = std::from_chars(days->data(), days->data() + days->size(), count);
        if (ec == std::errc() && end == days->data() + days->size())
            return Date(PeriodEnd(info.cycle, year, period, day).Serial() + count);
    }
    return std::nullopt;
}

StatusMatrix LoadStatus(const std::string& propsString, const std::string& period, const std::vector<std::string>& templates) {
    return AsComError([&] {
        auto session = Session::Open(propsString, right::kView);
        Database& database = session.Db();
        const auto label = ParsePeriodLabel(period);
        if (!label)
            RaiseSuiteError(suite_errc::kBadInput,
                            fmt::format(fmt::runtime(SuiteText("“{0}”不是期间：请写 2024-05、2024-Q2、2024-H1、2024 或日期 2024-05-17。")),
                                        period));
        const auto own = FindCompany(database, session.CompanyNum());
        if (!own) RaiseSuiteError(suite_errc::kNotFound, "the session's company is not in the store");
        StatusMatrix matrix;
        matrix.company = own->number;
        matrix.period = period;
        for (TemplateInfo& info : Columns(database, own->number, templates)) {
            // A daily template has a period only in a day's status. Of the whole catalogue, the status of a
            // month shows what falls due with it, the templates whose period ends in that month: May's shows
            // the monthly reports, June's also the second quarter's and the first half-year's. A template
            // named on its own shows its period that holds the month.
            if (info.cycle == 0 && !label->day) continue;
            if (templates.empty() && info.cycle != 0 && label->lastMonth % info.cycle != 0) continue;
            StatusColumn column{std::move(info), 0, 0, Date::FromCivil(1900, 1, 1), {}, {}};
            if (column.info.cycle == 0) {
                column.year = column.period = kDailyMarker;
                column.day = *label->day;
            } else {
                column.year = label->year;
                column.period = MonthToPeriod(label->lastMonth, column.info.cycle);
            }
            column.periodLabel = PeriodLabelOf(column.info.cycle, column.year, column.period, column.day);
            column.deadline = SubmissionDeadline(database, column.info, column.year, column.period, column.day);
            matrix.columns.push_back(std::move(column));
        }
        const std::string today = IsoDate(Today());
        for (CompanyInfo& company : RowCompanies(database, *own)) {
            StatusRow row{std::move(company), {}};
            const std::vector<Submission> submissions = LoadSubmissionsOf(database, {row.company.number});
            for (const StatusColumn& column : matrix.columns) {
                StatusCell cell;
                cell.expected = FindTemplate(database, row.company.number, column.info.id).has_value();
                for (const Submission& submission : submissions) {
                    const SubmissionKey& key = submission.key;
                    if (key.rptGroupId != column.info.id || key.year != column.year || key.period != column.period ||
                        key.day != column.day)
                        continue;
                    const auto currency = FindCurrency(database, key.currencyId);
                    cell.entries.push_back({currency ? currency->number : std::to_string(key.currencyId), submission});
                }
                bool accepted = !cell.entries.empty(), returned = false;
                const auto earliest = [](std::string& kept, const SubmissionEvent* event) {
                    if (event && (kept.empty() || event->at < kept)) kept = event->at;
                };
                for (const StatusEntry& entry : cell.entries) {
                    earliest(cell.statedHandIn, entry.submission.First(Act::HandedIn));
                    earliest(cell.received, entry.submission.First(Act::Received));
                    accepted = accepted && entry.submission.Locked();
                    const SubmissionEvent* current = entry.submission.Current();
                    returned = returned || (current && current->act == Act::Returned);
                }
                const std::string firstHandIn = DayOf(cell.received.empty() ? cell.statedHandIn : cell.received);
                if (column.deadline) {
                    const std::string due = IsoDate(*column.deadline);
                    cell.late = firstHandIn.empty() ? today > due : firstHandIn > due;
                }
                if (cell.expected) {
                    ++matrix.counts.expected;
                    if (!firstHandIn.empty()) ++matrix.counts.handedIn;
                    if (!firstHandIn.empty() && !cell.late) ++matrix.counts.onTime;
                    if (accepted) ++matrix.counts.accepted;
                    if (returned) ++matrix.counts.returned;
                }
                row.cells.push_back(std::move(cell));
            }
            matrix.rows.push_back(std::move(row));
        }
        return matrix;
    });
}

}  // namespace torvane::suite
