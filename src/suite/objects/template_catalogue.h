// The template catalogue in the store: templates (report groups) with their workbook content, and the
// templates that were deleted while their stored report data was kept. The business objects, the exchange
// and the administration all reach templates through here.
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

// Rows FRptGroupID, FRptGroupNum, FRptGroupName, FCycleID, FBaseRptStyle, FIsModule, FUptDate.
[[nodiscard]] std::shared_ptr<Recordset> ListTemplates(Database& database, const ParsedFilter& filter,
                                                       const std::string& orderBy);
[[nodiscard]] std::optional<TemplateInfo> FindTemplate(Database& database, int32_t id);
// Template numbers are matched without regard to ASCII case; 0 when there is none.
[[nodiscard]] int32_t TemplateIdByNumber(Database& database, const std::string& number);

struct TemplateContent {
    int32_t id = 0;
    int16_t type = 1;
    Bytes content;
};
// The first template content that the filter (FRptGroupID, FRptType) names.
[[nodiscard]] std::optional<TemplateContent> FindTemplateContent(Database& database, const ParsedFilter& filter);
// Stores the content of a template that exists; fails for one that does not.
void SaveTemplateContent(Database& database, const TemplateContent& content);

// Adds a template or, when one has that number, updates it (name, cycle, style, content), keeping its id.
int32_t UpsertTemplate(Database& database, const TemplateInfo& info, const Bytes& content);

// Deletes the template with its content; with keepData its stored report data stays and it is listed among
// the deleted templates, otherwise its stored report data goes too. False when there is no such template.
[[nodiscard]] bool DeleteTemplate(Database& database, int32_t id, bool keepData);

// Deleted templates, the latest deletion of each number: rows FRptGroupID, FRptGroupNum, FRptGroupName,
// FCycleID, FBaseRptStyle.
[[nodiscard]] std::shared_ptr<Recordset> ListDeletedTemplates(Database& database);

// Checks a template's definition before it is stored: a number and a name, and one of the five cycles.
void CheckTemplateInfo(const TemplateInfo& info);

}  // namespace torvane::suite
