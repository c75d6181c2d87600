#include "suite/objects/template_catalogue.h"

#include <fmt/format.h>

#include "platform/automation/date_functions.h"
#include "suite/calls/suite_text.h"
#include "suite/objects/stored_content.h"
#include "suite/store/iso_date.h"
#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

const std::vector<std::string> kTemplateColumns = {"FRptGroupID", "FRptGroupNum", "FRptGroupName", "FCycleID",
                                                   "FBaseRptStyle", "FIsModule", "FUptDate"};

constexpr const char* kTemplateSelect =
    "SELECT FRptGroupID, FRptGroupNum, FRptGroupName, FCycleID, FBaseRptStyle, FIsModule, FUptDate FROM catalogue";

TemplateInfo ReadTemplate(const Query& query) {
    return TemplateInfo{static_cast<int32_t>(query.Int(0)), query.Text(1),  query.Text(2),
                        static_cast<int32_t>(query.Int(3)), static_cast<int32_t>(query.Int(4)),
                        query.Int(5) != 0,                  FromIsoDate(query.Text(6))};
}

// The id of a number in the store, made when the store has none: the same template is the same id in every
// catalogue, and a number once known keeps its id for good.
int32_t StoreIdOf(Database& database, const std::string& number) {
    if (const int32_t id = StoreTemplateId(database, number)) return id;
    auto query = database.Prepare("INSERT INTO templates(FRptGroupNum) VALUES(?1) RETURNING FRptGroupID");
    query.Bind(1, number);
    if (!query.Next()) RaiseSuiteError(suite_errc::kStoreFailed, "the template was not stored");
    const auto id = static_cast<int32_t>(query.Int(0));
    query.Run();
    return id;
}

}  // namespace

std::shared_ptr<Recordset> ListTemplates(Database& database, const std::string& companyNum, const ParsedFilter& filter,
                                         const std::string& orderBy) {
    auto query = database.Prepare(std::string(kTemplateSelect) + WhereClause(filter, 2, "FCompanyNum = ?1") + orderBy);
    query.Bind(1, companyNum);
    BindFilter(query, filter, 2);
    auto rows = std::make_shared<Recordset>(kTemplateColumns);
    while (query.Next()) {
        const TemplateInfo t = ReadTemplate(query);
        rows->AddRow({Variant(t.id), Variant(t.number), Variant(t.name), Variant(t.cycle), Variant(t.baseStyle),
                      Variant(t.isModule), Variant(t.updated)});
    }
    return rows;
}

std::optional<TemplateInfo> FindTemplate(Database& database, const std::string& companyNum, int32_t id) {
    auto query = database.Prepare(std::string(kTemplateSelect) + " WHERE FCompanyNum = ?1 AND FRptGroupID = ?2");
    query.Bind(1, companyNum).Bind(2, id);
    if (!query.Next()) return std::nullopt;
    return ReadTemplate(query);
}

int32_t TemplateIdByNumber(Database& database, const std::string& companyNum, const std::string& number) {
    auto query = database.Prepare("SELECT FRptGroupID FROM catalogue WHERE FCompanyNum = ?1 AND FRptGroupNum = ?2");
    query.Bind(1, companyNum).Bind(2, number);
    return query.Next() ? static_cast<int32_t>(query.Int(0)) : 0;
}

int32_t StoreTemplateId(Database& database, const std::string& number) {
    auto query = database.Prepare("SELECT FRptGroupID FROM templates WHERE FRptGroupNum = ?1");
    query.Bind(1, number);
    return query.Next() ? static_cast<int32_t>(query.Int(0)) : 0;
}

std::optional<TemplateContent> FindTemplateContent(Database& database, const std::string& companyNum,
                                                   const ParsedFilter& filter) {
    auto query = database.Prepare("SELECT FRptGroupID, FRptType, FRptContent FROM catalogue" +
                                  WhereClause(filter, 2, "FCompanyNum = ?1 AND FRptContent IS NOT NULL") +
                                  " ORDER BY FRptGroupID LIMIT 1");
    query.Bind(1, companyNum);
    BindFilter(query, filter, 2);
    if (!query.Next()) return std::nullopt;
    return TemplateContent{static_cast<int32_t>(query.Int(0)), static_cast<int16_t>(query.Int(1)), query.Blob(2)};
}

void SaveTemplateContent(Database& database, const std::string& companyNum, const TemplateContent& content) {
    CheckStoredContent(content.content);
    database.Transaction([&] {
        database
            .Prepare("UPDATE catalogue SET FRptType = ?3, FRptContent = ?4, FUptDate = ?5 "
                     "WHERE FCompanyNum = ?1 AND FRptGroupID = ?2")
            .Bind(1, companyNum)
            .Bind(2, content.id)
            .Bind(3, static_cast<int64_t>(content.type))
            .Bind(4, content.content)
            .Bind(5, IsoDate(Today()))
            .Run();
        if (database.Changes() == 0)
            RaiseSuiteError(suite_errc::kNotFound,
                            fmt::format(fmt::runtime(SuiteText("本单位的报表目录中没有 ID 为 {} 的报表模板。")), content.id));
    });
}

void CheckTemplateInfo(const TemplateInfo& info) {
    if (info.number.empty() || info.name.empty()) RaiseSuiteError(suite_errc::kBadInput, SuiteText("报表模板需要编号和名称。"));
    if (info.cycle != 0 && info.cycle != 1 && info.cycle != 3 && info.cycle != 6 && info.cycle != 12)
        RaiseSuiteError(suite_errc::kBadInput,
                        fmt::format(fmt::runtime(SuiteText("报表模板 {0}：{1} 不是报表周期（0 日报，1、3、6 或 12 个月）。")),
                                    info.number, info.cycle));
}

int32_t UpsertTemplate(Database& database, const std::string& companyNum, const TemplateInfo& info,
                       const Bytes& content) {
    CheckTemplateInfo(info);
    CheckStoredContent(content);
    return database.Transaction([&] {
        const int32_t id = StoreIdOf(database, info.number);
        database
            .Prepare("INSERT INTO catalogue(FCompanyNum, FRptGroupID, FRptGroupNum, FRptGroupName, FCycleID, "
                     "FBaseRptStyle, FIsModule, FUptDate, FRptType, FRptContent) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 1, ?9) "
                     "ON CONFLICT(FCompanyNum, FRptGroupID) DO UPDATE SET FRptGroupName = excluded.FRptGroupName, "
                     "FCycleID = excluded.FCycleID, FBaseRptStyle = excluded.FBaseRptStyle, "
                     "FIsModule = excluded.FIsModule, FUptDate = excluded.FUptDate, FRptType = excluded.FRptType, "
                     "FRptContent = excluded.FRptContent")
            .Bind(1, companyNum)
            .Bind(2, id)
            .Bind(3, info.number)
            .Bind(4, info.name)
            .Bind(5, info.cycle)
            .Bind(6, info.baseStyle)
            .Bind(7, static_cast<int64_t>(info.isModule ? -1 : 0))
            .Bind(8, IsoDate(Today()))
            .Bind(9, content)
            .Run();
        // A template that comes back is no longer a deleted one: its kept data is its data again.
        database.Prepare("DELETE FROM deleted_templates WHERE FCompanyNum = ?1 AND FRptGroupID = ?2")
            .Bind(1, companyNum)
            .Bind(2, id)
            .Run();
        return id;
    });
}

bool DeleteTemplate(Database& database, const std::string& companyNum, int32_t id, bool keepData) {
    return database.Transaction([&] {
        const auto info = FindTemplate(database, companyNum, id);
        if (!info) return false;
        if (keepData) {
            database
                .Prepare("INSERT INTO deleted_templates(FCompanyNum, FRptGroupID, FRptGroupNum, FRptGroupName, FCycleID, "
                         "FBaseRptStyle, FDeleted) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7) "
                         "ON CONFLICT(FCompanyNum, FRptGroupID) DO UPDATE SET FRptGroupNum = excluded.FRptGroupNum, "
                         "FRptGroupName = excluded.FRptGroupName, FCycleID = excluded.FCycleID, "
                         "FBaseRptStyle = excluded.FBaseRptStyle, FDeleted = excluded.FDeleted")
                .Bind(1, companyNum)
                .Bind(2, info->id)
                .Bind(3, info->number)
                .Bind(4, info->name)
                .Bind(5, info->cycle)
                .Bind(6, info->baseStyle)
                .Bind(7, IsoDate(Today()))
                .Run();
        } else {
            database.Prepare("DELETE FROM report_data WHERE FRptGroupID = ?1 AND FCompanyNum = ?2")
                .Bind(1, id)
                .Bind(2, companyNum)
                .Run();
        }
        database.Prepare("DELETE FROM catalogue WHERE FCompanyNum = ?1 AND FRptGroupID = ?2").Bind(1, companyNum).Bind(2, id).Run();
        return true;
    });
}

std::shared_ptr<Recordset> ListDeletedTemplates(Database& database, const std::string& companyNum) {
    auto query = database.Prepare(
        "SELECT FRptGroupID, FRptGroupNum, FRptGroupName, FCycleID, FBaseRptStyle FROM deleted_templates d "
        "WHERE FCompanyNum = ?1 AND FRptGroupID = (SELECT max(FRptGroupID) FROM deleted_templates e "
        "WHERE e.FCompanyNum = d.FCompanyNum AND e.FRptGroupNum = d.FRptGroupNum) ORDER BY FRptGroupNum");
    query.Bind(1, companyNum);
    auto rows = std::make_shared<Recordset>(
        std::vector<std::string>{"FRptGroupID", "FRptGroupNum", "FRptGroupName", "FCycleID", "FBaseRptStyle"});
    while (query.Next())
        rows->AddRow({Variant(static_cast<int32_t>(query.Int(0))), Variant(query.Text(1)), Variant(query.Text(2)),
                      Variant(static_cast<int32_t>(query.Int(3))), Variant(static_cast<int32_t>(query.Int(4)))});
    return rows;
}

std::vector<int32_t> DeletedTemplateIds(Database& database, const std::string& companyNum, const std::string& number) {
    auto query = database.Prepare(
        "SELECT FRptGroupID FROM deleted_templates WHERE FCompanyNum = ?1 AND FRptGroupNum = ?2 ORDER BY FRptGroupID DESC");
    query.Bind(1, companyNum).Bind(2, number);
    std::vector<int32_t> ids;
    while (query.Next()) ids.push_back(static_cast<int32_t>(query.Int(0)));
    return ids;
}

}  // namespace torvane::suite
