// Stored report data: one record per template, company, currency, year, period and day. Saving the same key
// again replaces the record in one transaction; the unique index of the store guarantees that a lookup finds
// at most one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/date.h"
#include "platform/services/data_record.h"
#include "platform/suite/report_cycles.h"
#include "suite/store/database.h"
#include "suite/store/filter.h"

namespace torvane::suite {

struct StoredReport {
    int64_t rptId = 0;  // 0 until stored
    int32_t rptGroupId = 0;
    int16_t rptType = 1;
    std::string companyNum;
    int32_t currencyId = 0;
    int32_t year = 0;
    int32_t period = 0;
    Date day;
    bool isChecked = false;
    Bytes content;
};

// Whether a stored report that a session of the reader's company may read matches the filter.
[[nodiscard]] bool ReportExists(Database& database, const std::string& readerCompany, const ParsedFilter& filter);
// The first stored report (by FRptID) that the filter names among those that the reader's company may read.
[[nodiscard]] std::optional<StoredReport> FindReport(Database& database, const std::string& readerCompany,
                                                     const ParsedFilter& filter);
// The stored report of a period, found as the component's filters find it: by day when year and period are
// both negative (a daily report), otherwise by year and period.
[[nodiscard]] std::optional<StoredReport> FindReportOfPeriod(Database& database, int32_t rptGroupId,
                                                             int32_t currencyId, const std::string& companyNum,
                                                             int32_t year, int32_t period, Date day);
// The content of that report alone.
[[nodiscard]] std::optional<Bytes> FindContentOfPeriod(Database& database, int32_t rptGroupId, int32_t currencyId,
                                                       const std::string& companyNum, int32_t year, int32_t period,
                                                       Date day);
// Stores the report, replacing one with the same key; the template must be in the catalogue of the company
// given (the report's own company when none is), the period be storable for its cycle and the content be a
// workbook. Returns the record's id.
int64_t SaveReport(Database& database, const StoredReport& report, const std::string& catalogueCompany = {});
// Removes the company's record; fails when the company has no record of that id.
void DeleteReport(Database& database, const std::string& companyNum, int64_t rptId);

// A stored report whose day cannot be read as a day (an older program stored "2026-02-30"), by its key as
// the store holds it.
struct UnreadableReport {
    int32_t rptGroupId = 0;
    int32_t currencyId = 0;
    int32_t year = 0;
    int32_t period = 0;
    std::string day;
};

// Every stored report of the company, with or without content, ordered by template, currency and period. A
// report whose day cannot be read fails the listing, unless unreadable is given: then it goes there instead.
[[nodiscard]] std::vector<StoredReport> ListReportsOfCompany(Database& database, const std::string& companyNum,
                                                             bool withContent,
                                                             std::vector<UnreadableReport>* unreadable = nullptr);

// The record form that the business objects hand out: FRptID, FRptGroupID, FRptType, FCompanyNum,
// FCurrencyID, FYear, FPeriod, FDay, FRptContent.
[[nodiscard]] std::shared_ptr<DataRecord> ReportRecord(const StoredReport& report);

}  // namespace torvane::suite
