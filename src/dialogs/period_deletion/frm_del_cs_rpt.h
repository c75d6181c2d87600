// The period data deletion dialog behind CsRpt.CsDelRpt: the person chooses a currency, a year and a month
// (and a day, for daily reports), sees the reports that have stored data for that period, one grid row each
// with a check box, and deletes the stored data of the ticked ones. The list follows every change of the
// currency, the year, the month or the day once the dialog has been activated.
//
// Every grid row carries the index of the Reports record it shows (the grid's row data), so that sorting or
// removing rows never makes a row lead to another report.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dataservices/record_array.h"
#include "dataservices/template_catalogue.h"
#include "platform/controls/zq_grid.h"
#include "platform/forms/control.h"
#include "platform/forms/form.h"

namespace torvane {

class FrmDelCsRpt : public Form {
public:
    // Creates the grid by its program identifier; fails when the suite has no grid.
    FrmDelCsRpt();

    // The item data of the selected currency entry; error 380 when none is selected.
    [[nodiscard]] int32_t SelectedCurrencyID() const;
    // The text of the currency box before its first blank, trimmed.
    [[nodiscard]] std::string SelectedCurrencyNumber() const;

    Label lblRptList{*this, "lblRptList"};
    std::shared_ptr<torvane::ZQGrid> ZQGrid;
    CommandButton CmdDelete{*this, "CmdDelete"};
    CommandButton cmdCancel{*this, "cmdCancel"};
    CommandButton cmdSelectAll{*this, "cmdSelectAll"};
    Label lblCurrency{*this, "lblCurrency"};
    ComboBox cmbCurrency{*this, "cmbCurrency"};
    Label lblYear{*this, "lblYear"};
    TextBox txtYear{*this, "txtYear"};
    VScrollBar VSYear{*this, "VSYear"};
    Label lblMonth{*this, "lblMonth"};
    TextBox txtMonth{*this, "txtMonth"};
    VScrollBar VSMonth{*this, "VSMonth"};
    Label Label1{*this, "Label1"};
    DatePicker DTP{*this, "DTP"};

    // The currencies behind cmbCurrency, from index 0; the reports with data for the period, from index 1.
    RecordArray<CurrencyRecord> Currencies;
    RecordArray<TemplateRecord> Reports;
    // The current company's number as the session gives it, read at activation.
    std::string FormCompanyNum;
    // While true, a change of the currency, the year, the month or the day does not refresh the list: from
    // the start of Load until the dialog is activated.
    bool SuppressRefresh = false;
    // False until the first refresh has filled the currency box.
    bool CurrencyListFilled = false;

protected:
    void OnLoad() override;
    void OnActivate() override;
    void OnKeyDown(int16_t& keyCode, int16_t shift) override;

private:
    void SetPeriodDefaults();
    void RefreshReportList();
    void FillCurrencyBox();

    // Period fields
    void PeriodTextChanged();
    void DayChanged();
    void SetDayRange();
    [[nodiscard]] int32_t TypedYear() const;
    [[nodiscard]] int32_t TypedMonth() const;

    void DeleteCheckedReports();
    [[nodiscard]] const TemplateRecord& ReportOfRow(int32_t row) const;

    // Set while SetDayRange moves the day picker: the text change that runs it refreshes once afterwards.
    bool settingDayRange_ = false;
};

}  // namespace torvane
