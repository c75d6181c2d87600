#include "suite/objects/report_data.h"

#include <utility>

#include <fmt/format.h>

#include "platform/automation/date_functions.h"
#include "platform/suite/report_cycles.h"
#include "suite/calls/suite_text.h"
#include "suite/objects/company_scope.h"
#include "suite/objects/stored_content.h"
#include "suite/objects/template_catalogue.h"
#include "suite/store/iso_date.h"
#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

constexpr const char* kReportColumns =
    "SELECT FRptID, FRptGroupID, FRptType, FCompanyNum, FCurrencyID, FYear, FPeriod, FDay, FIsChecked, FRptContent "
    "FROM report_data";
constexpr const char* kReportColumnsWithoutContent =
    "SELECT FRptID, FRptGroupID, FRptType, FCompanyNum, FCurrencyID, FYear, FPeriod, FDay, FIsChecked, NULL "
    "FROM report_data";

bool IsReadableDay(const std::string& text) {
    try {
        (void)FromIsoDate(text);
        return true;
    } catch (const ComError&) {
        return false;
    }
}

StoredReport ReadReport(const Query& query) {
    StoredReport report;
    report.rptId = query.Int(0);
    report.rptGroupId = static_cast<int32_t>(query.Int(1));
    report.rptType = static_cast<int16_t>(query.Int(2));
    report.companyNum = query.Text(3);
    report.currencyId = static_cast<int32_t>(query.Int(4));
    report.year = static_cast<int32_t>(query.Int(5));
    report.period = static_cast<int32_t>(query.Int(6));
    report.day = FromIsoDate(query.Text(7));
    report.isChecked = query.Int(8) != 0;
    if (!query.IsNull(9)) report.content = query.Blob(9);
    return report;
}

// A filter of stored report data kept to the reader's scope. The component's filters name one company by "=":
// that company is checked once and the statement is the filter's own, one probe of the report key; any other
// filter gets the scope as part of its statement.
struct ScopedFilter {
    ScopedFilter(Database& database, const std::string& readerCompany, const ParsedFilter& filter)
        : reader(readerCompany), parsed(filter) {
        for (const auto& comparison : filter.comparisons)
            if (comparison.op == CompareOp::Equal && comparison.field->name == "FCompanyNum") {
                outside = !MayRead(database, readerCompany, std::get<std::string>(comparison.value));
                where = WhereClause(filter);
                return;
            }
        prefix = kReadableCompanies;
        where = WhereClause(filter, 2, kInReadableScope);
        first = 2;
    }
    void Bind(Query& query) const {
        if (first == 2) query.Bind(1, reader);
        BindFilter(query, parsed, first);
    }

    const std::string& reader;
    const ParsedFilter& parsed;
    bool outside = false;  // the company named is outside the scope: nothing is there for the reader
    std::string prefix, where;
    int first = 1;
};

}  // namespace

bool ReportExists(Database& database, const std::string& readerCompany, const ParsedFilter& filter) {
    const ScopedFilter scoped(database, readerCompany, filter);
    if (scoped.outside) return false;
    auto query = database.Prepare(scoped.prefix + "SELECT 1 FROM report_data" + scoped.where + " LIMIT 1");
    scoped.Bind(query);
    return query.Next();
}

std::optional<StoredReport> FindReport(Database& database, const std::string& readerCompany, const ParsedFilter& filter) {
    const ScopedFilter scoped(database, readerCompany, filter);
    if (scoped.outside) return std::nullopt;
    auto query = database.Prepare(scoped.prefix + kReportColumns + scoped.where + " ORDER BY FRptID LIMIT 1");
    scoped.Bind(query);
    if (!query.Next()) return std::nullopt;
    return ReadReport(query);
}

namespace {

// The stored reports of a period as the component's filters find them: by day for a daily report (year and
// period both negative), otherwise by year and period, and then the first stored (the least FRptID). A
// monthly period holds few (one a day at most): walking them for the first costs less than having SQL sort
// them. The columns begin with FRptID.
template <class Read>
auto FirstOfPeriod(Database& database, const char* columns, int32_t rptGroupId, int32_t currencyId,
                   const std::string& companyNum, int32_t year, int32_t period, Date day, Read read)
    -> std::optional<decltype(read(std::declval<const Query&>()))> {
    const bool daily = year < 0 && period < 0;
    auto query = database.Prepare(
        std::string(columns) +
        (daily ? " WHERE FRptGroupID = ?1 AND FCurrencyID = ?2 AND FRptType = 1 AND FCompanyNum = ?3 AND FYear < 0 "
                 "AND FPeriod < 0 AND FDay = ?4"
               // Named, because the planner would rather take the index of the period alone and read the reports
               // of every template of that period.
               : " INDEXED BY report_data_key WHERE FRptGroupID = ?1 AND FCurrencyID = ?2 AND FRptType = 1 AND "
                 "FCompanyNum = ?3 AND FYear = ?4 AND FPeriod = ?5"));
    query.Bind(1, rptGroupId).Bind(2, currencyId).Bind(3, companyNum);
    if (daily) query.Bind(4, IsoDate(day));
    else query.Bind(4, year).Bind(5, period);
    std::optional<decltype(read(std::declval<const Query&>()))> first;
    int64_t firstId = 0;
    while (query.Next()) {
        const int64_t id = query.Int(0);
        if (!first || id < firstId) {
            first = read(query);
            firstId = id;
        }
        if (daily) break;
    }
    return first;
}

}  // namespace

std::optional<StoredReport> FindReportOfPeriod(Database& database, int32_t rptGroupId, int32_t currencyId,
                                               const std::string& companyNum, int32_t year, int32_t period, Date day) {
    return FirstOfPeriod(database, kReportColumns, rptGroupId, currencyId, companyNum, year, period, day, ReadReport);
}

std::optional<Bytes> FindContentOfPeriod(Database& database, int32_t rptGroupId, int32_t currencyId,
                                         const std::string& companyNum, int32_t year, int32_t period, Date day) {
    return FirstOfPeriod(database, "SELECT FRptID, FRptContent FROM report_data", rptGroupId, currencyId, companyNum,
                         year, period, day, [](const Query& query) { return query.Blob(1); });
}

int64_t SaveReport(Database& database, const StoredReport& report, const std::string& catalogueCompany) {
    CheckStoredContent(report.content);
    if (report.companyNum.empty()) RaiseSuiteError(suite_errc::kBadInput, "stored report data needs a company number");
    return database.Transaction([&] {
        // The template as the catalogue that files the report knows it: the saving company's own, or for an
        // import the receiver's.
        const auto info = FindTemplate(database, catalogueCompany.empty() ? report.companyNum : catalogueCompany,
                                       report.rptGroupId);
        if (!info)
            RaiseSuiteError(suite_errc::kNotFound,
                            fmt::format("there is no template with the id {} to store report data for", report.rptGroupId));
        // Nothing of a period that cannot be is ever stored, whoever asks: the dialogs refuse it, and so do
        // the session object and the import of a data package.
        if (!IsStorablePeriod(info->cycle, report.year, report.period))
            RaiseSuiteError(suite_errc::kBadInput, SuiteText("请指定1至12之间的月份！"));
        auto query = database.Prepare(
            "INSERT INTO report_data(FRptGroupID, FRptType, FCompanyNum, FCurrencyID, FYear, FPeriod, FDay, FIsChecked, "
            "FSaved, FRptContent) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) "
            "ON CONFLICT(FRptGroupID, FCompanyNum, FCurrencyID, FYear, FPeriod, FDay) DO UPDATE SET "
            "FRptType = excluded.FRptType, FIsChecked = excluded.FIsChecked, FSaved = excluded.FSaved, "
            "FRptContent = excluded.FRptContent RETURNING FRptID");
        query.Bind(1, report.rptGroupId)
            .Bind(2, static_cast<int64_t>(report.rptType))
            .Bind(3, report.companyNum)
            .Bind(4, report.currencyId)
            .Bind(5, report.year)
            .Bind(6, report.period)
            .Bind(7, IsoDate(report.day))
            .Bind(8, static_cast<int64_t>(report.isChecked ? -1 : 0))
            .Bind(9, IsoDate(Today()))
            .Bind(10, report.content);
        if (!query.Next()) RaiseSuiteError(suite_errc::kStoreFailed, "the report data was not stored");
        const int64_t id = query.Int(0);
        query.Run();
        return id;
    });
}

void DeleteReport(Database& database, const std::string& companyNum, int64_t rptId) {
    database.Prepare("DELETE FROM report_data WHERE FRptID = ?1 AND FCompanyNum = ?2").Bind(1, rptId).Bind(2, companyNum).Run();
    if (database.Changes() == 0)
        RaiseSuiteError(suite_errc::kNotFound, fmt::format("the stored report {} is not there (any more)", rptId));
}

std::vector<StoredReport> ListReportsOfCompany(Database& database, const std::string& companyNum, bool withContent,
                                               std::vector<UnreadableReport>* unreadable) {
    auto query = database.Prepare(std::string(withContent ? kReportColumns : kReportColumnsWithoutContent) +
                                  " WHERE FCompanyNum = ?1 ORDER BY FRptGroupID, FCurrencyID, FYear, FPeriod, FDay");
    query.Bind(1, companyNum);
    std::vector<StoredReport> reports;
    while (query.Next()) {
        if (unreadable && !IsReadableDay(query.Text(7))) {
            const auto number = [&](int column) { return static_cast<int32_t>(query.Int(column)); };
            unreadable->push_back({number(1), number(4), number(5), number(6), query.Text(7)});
            continue;
        }
        reports.push_back(ReadReport(query));
    }
    return reports;
}

std::shared_ptr<DataRecord> ReportRecord(const StoredReport& report) {
    auto record = std::make_shared<DataRecord>();
    record->SetField("FRptID", static_cast<int32_t>(report.rptId));
    record->SetField("FRptGroupID", report.rptGroupId);
    record->SetField("FRptType", report.rptType);
    record->SetField("FCompanyNum", report.companyNum);
    record->SetField("FCurrencyID", report.currencyId);
    record->SetField("FYear", report.year);
    record->SetField("FPeriod", report.period);
    record->SetField("FDay", report.day);
    record->SetField("FRptContent", report.content);
    return record;
}

}  // namespace torvane::suite
