// The template catalogues in the store: each company's templates (report groups) with their workbook content,
// and the templates that it deleted while keeping their stored report data. A template number has one id in
// the whole store, so that the same template carries the same id in every company's catalogue; what a
// company does to its catalogue (modify, delete) touches no other. The business objects, the exchange and
// the administration all reach templates through here.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/automation/date.h"
#include "platform/services/recordset.h"
#include "suite/store/database.h"
#include "suite/store/filter.h"

namespace torvane::suite {

struct TemplateInfo {
    int32_t id = 0;
    std::string number;
    std::string name;
    int32_t cycle = 0;
    int32_t baseStyle = 0;
    bool isModule = false;
    Date updated;
};

// The company's templates: rows FRptGroupID, FRptGroupNum, FRptGroupName, FCycleID, FBaseRptStyle, FIsModule,
// FUptDate.
[[nodiscard]] std::shared_ptr<Recordset> ListTemplates(Database& database, const std::string& companyNum,
                                                       const ParsedFilter& filter, const std::string& orderBy);
[[nodiscard]] std::optional<TemplateInfo> FindTemplate(Database& database, const std::string& companyNum, int32_t id);
// The id of the template of that number in the company's catalogue, matched without regard to ASCII case; 0
// when the catalogue has none.
[[nodiscard]] int32_t TemplateIdByNumber(Database& database, const std::string& companyNum, const std::string& number);
// The id that the number has in the store, in whichever catalogue; 0 when it has none.
[[nodiscard]] int32_t StoreTemplateId(Database& database, const std::string& number);

struct TemplateContent {
    int32_t id = 0;
    int16_t type = 1;
    Bytes content;
};
// The first template content of the company's catalogue that the filter (FRptGroupID, FRptType) names.
[[nodiscard]] std::optional<TemplateContent> FindTemplateContent(Database& database, const std::string& companyNum,
                                                                 const ParsedFilter& filter);
// Stores the content of a template of the company's catalogue; fails for one that is not in it.
void SaveTemplateContent(Database& database, const std::string& companyNum, const TemplateContent& content);

// Adds a template to the company's catalogue or, when the catalogue has one of that number, updates it (name,
// cycle, style, content). The number keeps the id it has in the store. Returns the id.
int32_t UpsertTemplate(Database& database, const std::string& companyNum, const TemplateInfo& info,
                       const Bytes& content);

// Deletes the template from the company's catalogue; with keepData the company's stored report data of it
// stays and it is listed among the company's deleted templates, otherwise the company's stored report data of
// it goes too. Other companies keep theirs. False when the catalogue has no such template.
[[nodiscard]] bool DeleteTemplate(Database& database, const std::string& companyNum, int32_t id, bool keepData);

// The company's deleted templates, the latest deletion of each number: rows FRptGroupID, FRptGroupNum,
// FRptGroupName, FCycleID, FBaseRptStyle.
[[nodiscard]] std::shared_ptr<Recordset> ListDeletedTemplates(Database& database, const std::string& companyNum);
// The ids under which the company deleted templates of that number, the latest first.
[[nodiscard]] std::vector<int32_t> DeletedTemplateIds(Database& database, const std::string& companyNum,
                                                      const std::string& number);

// Checks a template's definition before it is stored: a number and a name, and one of the five cycles.
void CheckTemplateInfo(const TemplateInfo& info);

}  // namespace torvane::suite
