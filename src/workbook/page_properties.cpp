#include "workbook/page_properties.h"

#include <array>
#include <string_view>
#include <type_traits>
#include <variant>

#include "dataservices/open_reports.h"
#include "floor/required.h"
#include "floor/session.h"
#include "platform/automation/attempt.h"
#include "platform/automation/component_registry.h"
#include "platform/automation/conversions.h"
#include "platform/automation/process_state.h"
#include "platform/automation/text.h"
#include "platform/suite/prog_ids.h"

namespace torvane {
namespace {

using Field = std::variant<std::string PagePropertyState::*, int32_t PagePropertyState::*>;

struct Property {
    std::string_view key;   // upper case, as names are matched
    std::string_view name;  // as the driver receives it
    Field field;
};

// In the order in which SetPageProperty compares the names.
constexpr std::array<Property, 11> kProperties{{
    {"CURPROPSSTRING", "CurPropsString", &PagePropertyState::CurPropsString},
    {"DEFPROPSSTRING", "DefPropsString", &PagePropertyState::DefPropsString},
    {"ZQSPAGEPROPSSTRING", "ZqsPagePropsString", &PagePropertyState::ZqsPagePropsString},
    {"RPTYEAR", "RptYear", &PagePropertyState::RptYear},
    {"RPTPERIOD", "RptPeriod", &PagePropertyState::RptPeriod},
    {"RPTBEGINDATE", "RptBeginDate", &PagePropertyState::RptBeginDate},
    {"RPTENDDATE", "RptEndDate", &PagePropertyState::RptEndDate},
    {"INCLUDEVOUCHER", "IncludeVoucher", &PagePropertyState::IncludeVoucher},
    {"RPTENDPERIOD", "RptEndPeriod", &PagePropertyState::RptEndPeriod},
    {"RPTCURCURRENCY", "RptCurCurrency", &PagePropertyState::RptCurCurrency},
    {"RPTTYPE", "RptType", &PagePropertyState::RptType},
}};

// The order in which the driver receives them.
constexpr std::array<std::string_view, 11> kPushOrder{
    "DefPropsString", "ZqsPagePropsString", "CurPropsString", "RptYear",        "RptPeriod", "RptBeginDate",
    "RptEndDate",     "IncludeVoucher",     "RptEndPeriod",   "RptCurCurrency", "RptType",
};

// The first property whose key, or name, equals the text.
const Property* FindProperty(std::string_view Property::*by, std::string_view text) {
    for (const Property& property : kProperties)
        if (property.*by == text) return &property;
    return nullptr;
}

Variant ValueOf(const Property& property) {
    return std::visit([](auto member) { return Variant(PageProperties().*member); }, property.field);
}

}  // namespace

PagePropertyState& PageProperties() {
    static PagePropertyState state;
    return state;
}

void ResetPageProperties() { PageProperties() = PagePropertyState{}; }

const ProcessState kPagePropertiesState(ResetPageProperties);

void SetPageProperty(const std::string& name, const Variant& value) {
    Attempt([&] {
        const Property* property = FindProperty(&Property::key, UCase(name));
        if (!property) return;
        // Converted before it is stored, so that a value of the wrong kind leaves the property as it was.
        std::visit(
            [&](auto member) {
                auto& field = PageProperties().*member;
                if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::string>)
                    field = CStr(value);
                else
                    field = CLng(value);
            },
            property->field);
    });
}

void PushPageProperties() {
    const std::shared_ptr<FuncInfo> driver = PageProperties().FuncDriver;
    if (!driver) return;
    for (const std::string_view name : kPushOrder)
        Attempt([&] { driver->SetProperties(std::string(name), ValueOf(*FindProperty(&Property::name, name))); });
}

void CreateFuncDriver() {
    Attempt([] { PageProperties().FuncDriver = CreateObject<FuncInfo>(progid::kFuncInfo); });
}

int32_t HandToFuncDriver(const std::string& name, Variant& params, Variant& result,
                         const std::shared_ptr<ZQS20>& workbook, const AuditPeriod& period) {
    SetPageProperty("RptYear", Variant(period.year));
    SetPageProperty("RptPeriod", Variant(period.beginPeriod));
    SetPageProperty("RptBeginDate", Variant(period.day));
    SetPageProperty("RptEndDate", Variant(period.day));
    SetPageProperty("IncludeVoucher", Variant("N"));
    SetPageProperty("DefPropsString", Variant(GetPropsString()));
    SetPageProperty("ZqsPagePropsString", Variant(""));
    SetPageProperty("RptEndPeriod", Variant(period.endPeriod));
    SetPageProperty("RptCurCurrency", Variant(""));
    SetPageProperty("RptType", Variant(int32_t{report_kind::kFillData}));
    PushPageProperties();
    std::string upperName = UCase(name);
    const std::shared_ptr<FuncInfo> driver = PageProperties().FuncDriver;
    return CLng(Required(driver).CallFunc(upperName, params, result, workbook));
}

}  // namespace torvane
