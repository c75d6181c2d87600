// CsRpt, the one class that the host creates (program identifier Torvane.CsRpt): one method per menu command
// of the consolidated-statements module, in the order of its automation interface. It has no fields of its
// own; what the methods share with the dialogs is process-wide (component_state.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/automation/component_registry.h"
#include "platform/automation/date.h"
#include "platform/automation/object.h"
#include "platform/automation/variant.h"

namespace torvane {

class CsRpt : public Object {
public:
    // Creates the version converter for the process, replacing any earlier one; fails when it cannot.
    CsRpt();
    // Takes the converter and the consolidation session object from every CsRpt of the process.
    ~CsRpt() override;
    CsRpt(const CsRpt&) = delete;
    CsRpt& operator=(const CsRpt&) = delete;

    bool CsRevModule();
    Variant CsRevFormula(Variant& aryHaveOpenRptInfo, std::string& sViewInfo);
    bool DelModult();
    Variant CsFillData(Variant& aryHaveOpenRptInfo, std::string& sViewInfo);
    Variant ViewCsRpt(Variant& aryHaveOpenRptInfo, std::string& sViewInfo);
    bool CsHandinData();
    bool RptCsCheckAll();
    bool RptCsOutAudit();
    bool RptCsInAudit();
    bool CsDelRpt(Variant& aryHaveOpenRptInfo);
    bool SaveRptSample(int32_t& lRptGroupID, Variant& zqsContent);
    bool SaveRptData(int32_t lngRptGroupID, std::string strCompanyNum, int32_t lCurrencyID, int32_t lCurYear,
                     int32_t lCurPeriod, Date dCurDay, Variant zqsContent);
    int32_t Cs_REF_F(Variant& Params, int32_t CsYear = 0, int32_t CsMonth = 0, int32_t CsDay = 0);
    int32_t CalcItemFormula(Variant& Params, int32_t lCycleID, std::string sCompanyNum, std::string sCurrencyNum,
                            int32_t lYear, int32_t lPeriod, Date dDay);

    // The late-bound face, for hosts that call without C++ types. Dispatch identifiers run from 1
    // (CsRevModule) to 14 (CalcItemFormula) in the order above; names are matched without regard to case.
    // Arguments come in parameter order; by-reference ones are written back into args. A wrong number of
    // arguments fails with error 450, an argument of the wrong kind with 13, an unknown member with 438.
    // Booleans come back as automation Booleans.
    [[nodiscard]] static std::optional<int32_t> DispIdOfName(std::string_view member);
    Variant Invoke(int32_t dispId, std::span<Variant> args);
    Variant Invoke(std::string_view member, std::span<Variant> args);
};

// Makes Torvane.CsRpt creatable through the registry.
void RegisterCsRpt(ComponentRegistry& registry);

}  // namespace torvane
