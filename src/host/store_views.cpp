#include "host/store_views.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "host/host_error.h"
#include "host/host_session.h"
#include "host/host_text.h"
#include "host/report_properties.h"
#include "platform/automation/conversions.h"
#include "suite/admin/store_listing.h"
#include "suite/admin/suite_admin.h"
#include "suite/calls/property_store.h"
#include "suite/objects/sessions.h"

namespace torvane::host {
namespace {

namespace admin = suite::admin;

std::string IsoDay(Date day) {
    const CivilDate c = day.Civil();
    return fmt::format("{:04}-{:02}-{:02}", c.year, c.month, c.day);
}

// The display name of a cycle in the command's language, as the report list shows it.
std::string CycleText(int32_t cycle) {
    switch (cycle) {
        case 0: return HostText("日报");
        case 1: return HostText("月报");
        case 3: return HostText("季报");
        case 6: return HostText("半年报");
        case 12: return HostText("年报");
        default: return std::to_string(cycle);
    }
}

std::string RightName(int32_t code) {
    for (const auto& right : admin::kRights)
        if (right.code == code) return std::string(right.name);
    return std::to_string(code);
}

void ListCompanies(suite::Database& database, Output& output) {
    const auto companies = admin::ListCompanies(database);
    output.List("companies");
    for (const auto& c : companies) {
        const std::string parent = c.parentNumber.empty() ? "" : HostText("（上级单位 {0}）", c.parentNumber);
        output.Item("companies", "company", fmt::format("{} {}{}", c.number, c.name, parent),
                    {{"number", c.number}, {"name", c.name}, {"parent", c.parentNumber}});
    }
    output.Result(Variant(static_cast<int32_t>(companies.size())));
}

void ListUsers(suite::Database& database, Output& output) {
    const auto users = admin::ListUsers(database);
    output.List("users");
    for (const auto& u : users) {
        std::string rights;
        nlohmann::json names = nlohmann::json::array();
        for (int32_t code : u.rights) {
            rights += (rights.empty() ? "" : ", ") + RightName(code);
            names.push_back(RightName(code));
        }
        const std::string language = u.language.empty() ? "CHS" : u.language;
        output.Item("users", "user",
                    HostText("{0}，单位 {1}，语言 {2}，权限：{3}", u.name, u.companyNum, language,
                             rights.empty() ? HostText("无") : rights),
                    {{"name", u.name}, {"company", u.companyNum}, {"language", language}, {"rights", names}});
    }
    output.Result(Variant(static_cast<int32_t>(users.size())));
}

void ListCurrencies(suite::Database& database, Output& output) {
    const auto currencies = admin::ListCurrencyRows(database);
    output.List("currencies");
    for (const auto& c : currencies)
        output.Item("currencies", "currency", fmt::format("{} {} {}", c.id, c.number, c.name),
                    {{"id", c.id}, {"number", c.number}, {"name", c.name}});
    output.Result(Variant(static_cast<int32_t>(currencies.size())));
}

void ListTemplates(suite::Database& database, Output& output) {
    const auto templates = admin::ListTemplateRows(database);
    output.List("templates");
    for (const auto& [t, companies] : templates)
        output.Item("templates", "template",
                    HostText("{0} {1}，{2}，修改日期 {3}，单位 {4}", t.number, t.name, CycleText(t.cycle), IsoDay(t.updated),
                             fmt::format("{}", fmt::join(companies, HostText("、")))),
                    {{"id", t.id},
                     {"number", t.number},
                     {"name", t.name},
                     {"cycle", t.cycle},
                     {"updated", IsoDay(t.updated)},
                     {"companies", companies}});
    output.Result(Variant(static_cast<int32_t>(templates.size())));
}

}  // namespace

void ListPeriods(const GlobalOptions& options, Output& output) {
    PublishSession(options);
    // The stored periods are the company's data: the session needs the right to read it, as in the dialogs.
    const suite::Session session =
        suite::Session::Open(CStr(suite::ReadProcessProperty(suite::kPropsStringProperty)), suite::right::kView);
    const auto periods = admin::ListStoredPeriods(session.Db(), session.CompanyNum());
    output.List("periods");
    if (periods.empty()) output.Field("note", HostText("单位 {0} 还没有保存任何上报数据。", session.CompanyNum()));
    for (size_t first = 0; first < periods.size();) {
        // One line for each template and currency, its periods in order.
        const admin::StoredPeriod& head = periods[first];
        size_t end = first;
        std::string labels;
        nlohmann::json stored = nlohmann::json::array();
        for (; end < periods.size() && periods[end].templateNumber == head.templateNumber &&
               periods[end].currencyNumber == head.currencyNumber;
             ++end) {
            const admin::StoredPeriod& p = periods[end];
            const std::string label = PeriodLabel(p.cycle, p.year, p.period, p.day);
            labels += (labels.empty() ? "" : ", ") + label;
            stored.push_back(label);
        }
        const std::string deleted = head.templateDeleted ? " [" + HostText("已删除模板") + "]" : "";
        output.Item("periods", "periods",
                    fmt::format("{} {}{}, {}: {}", head.templateNumber, head.templateName, deleted, head.currencyNumber,
                                labels),
                    {{"template", head.templateNumber},
                     {"templateName", head.templateName},
                     {"cycle", head.cycle},
                     {"deleted", head.templateDeleted},
                     {"currency", head.currencyNumber},
                     {"stored", stored}});
        first = end;
    }
    output.Result(Variant(static_cast<int32_t>(periods.size())));
}

void ListStore(const std::string& store, const std::string& what, Output& output) {
    suite::StoreLease lease = suite::OpenStore(store);
    if (what == "companies") ListCompanies(*lease, output);
    else if (what == "users") ListUsers(*lease, output);
    else if (what == "currencies") ListCurrencies(*lease, output);
    else if (what == "templates") ListTemplates(*lease, output);
    else
        throw HostError(HostText("没有 {0} 的列表：可以列出 companies、users、currencies 或 templates。", what),
                        failure::kUsage);
}

}  // namespace torvane::host
