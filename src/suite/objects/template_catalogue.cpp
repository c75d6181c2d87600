#include "suite/objects/template_catalogue.h"

#include <fmt/format.h>

#include "platform/automation/date_functions.h"
#include "suite/i18n/suite_text.h"
#include "suite/objects/stored_content.h"
#include "suite/store/iso_date.h"
#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

const std::vector<std::string> kTemplateColumns = {"FRptGroupID", "FRptGroupNum", "FRptGroupName", "FCycleID",
                                                   "FBaseRptStyle", "FIsModule", "FUptDate"};

constexpr const char* kTemplateSelect =
    "SELECT FRptGroupID, FRptGroupNum, FRptGroupName, FCycleID, FBaseRptStyle, FIsModule, FUptDate FROM templates";

TemplateInfo ReadTemplate(const Query& query) {
    return TemplateInfo{static_cast<int32_t>(query.Int(0)), query.Text(1),  query.Text(2),
                        static_cast<int32_t>(query.Int(3)), static_cast<int32_t>(query.Int(4)),
                        query.Int(5) != 0,                  FromIsoDate(query.Text(6))};
}

}  // namespace

std::shared_ptr<Recordset> ListTemplates(Database& database, const ParsedFilter& filter, const std::string& orderBy) {
    auto query = database.Prepare(std::string(kTemplateSelect) + WhereClause(filter) + orderBy);
    BindFilter(query, filter);
    auto rows = std::make_shared<Recordset>(kTemplateColumns);
    while (query.Next()) {
        const TemplateInfo t = ReadTemplate(query);
        rows->AddRow({Variant(t.id), Variant(t.number), Variant(t.name), Variant(t.cycle), Variant(t.baseStyle),
                      Variant(t.isModule), Variant(t.updated)});
    }
    return rows;
}

std::optional<TemplateInfo> FindTemplate(Database& database, int32_t id) {
    auto query = database.Prepare(std::string(kTemplateSelect) + " WHERE FRptGroupID = ?1");
    query.Bind(1, id);
    if (!query.Next()) return std::nullopt;
    return ReadTemplate(query);
}

int32_t TemplateIdByNumber(Database& database, const std::string& number) {
    auto query = database.Prepare("SELECT FRptGroupID FROM templates WHERE FRptGroupNum = ?1");
    query.Bind(1, number);
    return query.Next() ? static_cast<int32_t>(query.Int(0)) : 0;
}

std::optional<TemplateContent> FindTemplateContent(Database& database, const ParsedFilter& filter) {
    auto query = database.Prepare("SELECT FRptGroupID, FRptType, FRptContent FROM template_content" +
                                  WhereClause(filter) + " ORDER BY FRptGroupID LIMIT 1");
    BindFilter(query, filter);
    if (!query.Next()) return std::nullopt;
    return TemplateContent{static_cast<int32_t>(query.Int(0)), static_cast<int16_t>(query.Int(1)), query.Blob(2)};
}

void SaveTemplateContent(Database& database, const TemplateContent& content) {
    CheckStoredContent(content.content);
    database.Transaction([&] {
        if (!FindTemplate(database, content.id))
            RaiseSuiteError(suite_errc::kNotFound, fmt::format("there is no template with the id {}", content.id));
        database
            .Prepare("INSERT INTO template_content(FRptGroupID, FRptType, FRptContent) VALUES(?1, ?2, ?3) "
                     "ON CONFLICT(FRptGroupID) DO UPDATE SET FRptType = excluded.FRptType, "
                     "FRptContent = excluded.FRptContent")
            .Bind(1, content.id)
            .Bind(2, static_cast<int64_t>(content.type))
            .Bind(3, content.content)
            .Run();
        database.Prepare("UPDATE templates SET FUptDate = ?2 WHERE FRptGroupID = ?1")
            .Bind(1, content.id)
            .Bind(2, IsoDate(Today()))
            .Run();
    });
}

void CheckTemplateInfo(const TemplateInfo& info) {
    if (info.number.empty() || info.name.empty()) RaiseSuiteError(suite_errc::kBadInput, SuiteText("报表模板需要编号和名称。"));
    if (info.cycle != 0 && info.cycle != 1 && info.cycle != 3 && info.cycle != 6 && info.cycle != 12)
        RaiseSuiteError(suite_errc::kBadInput,
                        fmt::format(fmt::runtime(SuiteText("报表模板 {0}：{1} 不是报表周期（0 日报，1、3、6 或 12 个月）。")),
                                    info.number, info.cycle));
}

int32_t UpsertTemplate(Database& database, const TemplateInfo& info, const Bytes& content) {
    CheckTemplateInfo(info);
    CheckStoredContent(content);
    return database.Transaction([&] {
        auto query = database.Prepare(
            "INSERT INTO templates(FRptGroupNum, FRptGroupName, FCycleID, FBaseRptStyle, FIsModule, FUptDate) "
            "VALUES(?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(FRptGroupNum) DO UPDATE SET FRptGroupName = excluded.FRptGroupName, "
            "FCycleID = excluded.FCycleID, FBaseRptStyle = excluded.FBaseRptStyle, FIsModule = excluded.FIsModule, "
            "FUptDate = excluded.FUptDate RETURNING FRptGroupID");
        query.Bind(1, info.number)
            .Bind(2, info.name)
            .Bind(3, info.cycle)
            .Bind(4, info.baseStyle)
            .Bind(5, static_cast<int64_t>(info.isModule ? -1 : 0))
            .Bind(6, IsoDate(Today()));
        if (!query.Next()) RaiseSuiteError(suite_errc::kStoreFailed, "the template was not stored");
        const auto id = static_cast<int32_t>(query.Int(0));
        query.Run();
        SaveTemplateContent(database, TemplateContent{id, 1, content});
        return id;
    });
}

bool DeleteTemplate(Database& database, int32_t id, bool keepData) {
    return database.Transaction([&] {
        const auto info = FindTemplate(database, id);
        if (!info) return false;
        if (keepData) {
            database
                .Prepare("INSERT INTO deleted_templates(FRptGroupID, FRptGroupNum, FRptGroupName, FCycleID, "
                         "FBaseRptStyle, FDeleted) VALUES(?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(FRptGroupID) DO UPDATE SET "
                         "FRptGroupNum = excluded.FRptGroupNum, FRptGroupName = excluded.FRptGroupName, "
                         "FCycleID = excluded.FCycleID, FBaseRptStyle = excluded.FBaseRptStyle, "
                         "FDeleted = excluded.FDeleted")
                .Bind(1, info->id)
                .Bind(2, info->number)
                .Bind(3, info->name)
                .Bind(4, info->cycle)
                .Bind(5, info->baseStyle)
                .Bind(6, IsoDate(Today()))
                .Run();
        } else {
            database.Prepare("DELETE FROM report_data WHERE FRptGroupID = ?1").Bind(1, id).Run();
        }
        database.Prepare("DELETE FROM templates WHERE FRptGroupID = ?1").Bind(1, id).Run();
        return true;
    });
}

std::shared_ptr<Recordset> ListDeletedTemplates(Database& database) {
    auto query = database.Prepare(
        "SELECT FRptGroupID, FRptGroupNum, FRptGroupName, FCycleID, FBaseRptStyle FROM deleted_templates d "
        "WHERE FRptGroupID = (SELECT max(FRptGroupID) FROM deleted_templates e WHERE e.FRptGroupNum = d.FRptGroupNum) "
        "ORDER BY FRptGroupNum");
    auto rows = std::make_shared<Recordset>(
        std::vector<std::string>{"FRptGroupID", "FRptGroupNum", "FRptGroupName", "FCycleID", "FBaseRptStyle"});
    while (query.Next())
        rows->AddRow({Variant(static_cast<int32_t>(query.Int(0))), Variant(query.Text(1)), Variant(query.Text(2)),
                      Variant(static_cast<int32_t>(query.Int(3))), Variant(static_cast<int32_t>(query.Int(4)))});
    return rows;
}

}  // namespace torvane::suite
