// The report list dialog behind six CsRpt methods: the session's submission templates in a grid with a check
// box on every row, a currency, a year, a month and a day (or an audit date), and one command for the job of
// the method that shows it. That job is the dialog's mode, which the method writes into the form's Tag and
// the dialog reads at activation (report_list_mode.h).
//
// Every grid row carries the index of the Templates record it shows (the grid's row data), so that sorting
// the rows never makes a row lead to another template.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dataservices/record_array.h"
#include "dataservices/template_catalogue.h"
#include "dialogs/report_list/report_list_mode.h"
#include "platform/automation/date.h"
#include "platform/controls/zq_grid.h"
#include "platform/controls/zqs20.h"
#include "platform/controls/zqspread120.h"
#include "platform/forms/control.h"
#include "platform/forms/form.h"

namespace torvane {

class CAudit;

class frmRptList : public Form {
public:
    // Creates the grid and the two hidden spreadsheets by their program identifiers; fails when one of them
    // cannot be created.
    frmRptList();

    // Opens a period's report data into ZQS, or the bare template when the period has none, and writes its
    // properties; true when it is open. A template ID of 0 or less is a deleted template, whose data only
    // the viewing mode opens. Year and period are -100 for a daily report.
    [[nodiscard]] bool OpenCSRptData(const std::string& sRptGroupName, int32_t lRptGroupID,
                                     const std::string& sRptGroupNum, int32_t lCurrencyID,
                                     const std::string& sCurrencyNum, int32_t iYear, int32_t iPeriod, Date dDay,
                                     const std::string& sCompanyID, int32_t lngCycleID, ReportListMode mode);
    // Opens a template into ZQS to be modified; true when it is open with its properties.
    [[nodiscard]] bool OpenTemplateForModify(const std::string& sRptGroupName, int32_t lRptGroupID,
                                             const std::string& sCompanyID);

    Label lblRptList{*this, "lblRptList"};
    std::shared_ptr<torvane::ZQGrid> ZQGrid;
    CommandButton cmdOK{*this, "cmdOK"};
    CommandButton cmdDel{*this, "cmdDel"};
    CommandButton cmdInAudit{*this, "cmdInAudit"};
    CommandButton cmdCheck{*this, "cmdCheck"};
    CommandButton cmdCancel{*this, "cmdCancel"};
    CommandButton cmdSelectAll{*this, "cmdSelectAll"};
    CommandButton cmdSelectNO{*this, "cmdSelectNO"};
    Label lblCurrency{*this, "lblCurrency"};
    ComboBox cmbCurrency{*this, "cmbCurrency"};
    Label lblYear{*this, "lblYear"};
    TextBox txtYear{*this, "txtYear"};
    VScrollBar VSYear{*this, "VSYear"};
    Label lblMonth{*this, "lblMonth"};
    TextBox txtMonth{*this, "txtMonth"};
    VScrollBar VSMonth{*this, "VSMonth"};
    Label lblDtp{*this, "lblDtp"};
    DatePicker DTP{*this, "DTP"};
    Label lblCheck{*this, "lblCheck"};
    DatePicker dtpCheck{*this, "dtpCheck"};
    std::shared_ptr<ZQS20> ZQS;
    std::shared_ptr<ZQSpread120> ZQS12;

    // The templates shown in the grid and the currencies behind cmbCurrency, both from index 0.
    RecordArray<TemplateRecord> Templates;
    RecordArray<CurrencyRecord> Currencies;
    // The current company's number, read at activation; " " when the session gives an empty text.
    std::string FormCompanyNum;
    // The period of the report being audited, set before each audit and read by the spreadsheet functions
    // that its recalculation raises in ZQS12; zeros (and the zero date) until the first audit.
    int32_t AuditYear = 0;
    int32_t AuditBeginPeriod = 0;
    int32_t AuditEndPeriod = 0;
    Date AuditDay;
    // The mode that activation read from the Tag; nothing before activation or for a Tag that names none.
    std::optional<ReportListMode> Mode;

protected:
    void OnLoad() override;
    void OnActivate() override;
    void OnKeyDown(int16_t& keyCode, int16_t shift) override;

private:
    // Load
    void InitGrid();
    void FillLists();

    // Activation
    void ApplyMode();
    void AppendDeletedTemplates();
    [[nodiscard]] bool IsOpeningMode() const;

    // Period fields and rows
    void SetDayRange();
    void KeepSingleChoice(int32_t rowLeft);
    [[nodiscard]] std::vector<int32_t> CheckedRows() const;
    [[nodiscard]] const TemplateRecord& TemplateOfRow(int32_t row) const;

    // Commands
    void OpenCheckedReport();
    void DeleteCheckedTemplates();
    void InTableAudit();
    void PreSubmissionCheck();
    [[nodiscard]] bool PreCheckAudit();
    void RelationCheck();
    // Whether a checked row reads a year and month that make no possible period.
    // Loads the row's stored report into ZQS12 and audits it; true when it passed or has no stored data.
    [[nodiscard]] bool AuditStoredReport(CAudit& audit, const TemplateRecord& report, int32_t currencyId,
                                         const std::string& currencyName, int32_t year, int32_t period, Date day);
    void SetAuditPeriod(int32_t year, int32_t period, Date day, int32_t cycle);
    // Wires the events of ZQS12 that the audits answer.
    void ConnectAuditEvents();
    // A function that ZQS12 does not know, raised while it recalculates a report under audit.
    void AnswerFunctionCall(const std::string& name, Variant& params, Variant& result, int32_t& status);
};

}  // namespace torvane
