// The program identifiers under which the component creates the suite's components and controls.
#pragma once

#include <string_view>

namespace torvane::progid {

inline constexpr std::string_view kCsRpt = "Torvane.CsRpt";

inline constexpr std::string_view kShareProps = "PropsMgr.ShareProps";
inline constexpr std::string_view kSecurityInfo = "QuabBase.SecurityInfo";
inline constexpr std::string_view kCsWin = "TarnCSCOM.csWin";
inline constexpr std::string_view kViewExchange = "TarnCSViewDll.ViewExchange";
inline constexpr std::string_view kViewRelation = "TarnCSViewDll.ViewRelation";
inline constexpr std::string_view kVersionConvert = "UpgradeZQSToV20.Convert";
inline constexpr std::string_view kRptGroupInfo = "QuabCSReport.RptGroupInfo";
inline constexpr std::string_view kRptGroupUpdate = "QuabCSReport.RptGroupUpdate";
inline constexpr std::string_view kRptSampleInfo = "QuabCSReport.RptSampleInfo";
inline constexpr std::string_view kRptSampleUpdate = "QuabCSReport.RptSampleUpdate";
inline constexpr std::string_view kRptContentInfo = "QuabCSReport.RptContentInfo";
inline constexpr std::string_view kCurrencyInfo = "QuabCSSystem.CurrencyInfo";
inline constexpr std::string_view kCsRetrieve = "RptSrvDv2.CsRetrieve";
inline constexpr std::string_view kMemFile = "MEMFILE.MemFileCtrl.1";
inline constexpr std::string_view kFuncInfo = "FuncDriver.FuncInfo";
inline constexpr std::string_view kAudit = "ZQAudit.CAudit";
inline constexpr std::string_view kLangInfo = "JorbLangInfo.LangInfo";
inline constexpr std::string_view kResLoader = "JorbRESLOADER.Loader";
inline constexpr std::string_view kFrmResLoader = "FrmRes.FrmResLoader";
inline constexpr std::string_view kChmHelp = "JorbCHMResTool.ClsCHMHelp";

// Controls that the forms hold.
inline constexpr std::string_view kGrid = "ZQGRID2000Lib.ZQGrid2000";
inline constexpr std::string_view kWorkbook = "ZQS20Lib.ZQS20";
inline constexpr std::string_view kSpreadsheet = "ZQSPREADLib.ZQSpread120";

}  // namespace torvane::progid
