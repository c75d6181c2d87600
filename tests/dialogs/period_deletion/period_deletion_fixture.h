// The period deletion dialog against fakes of the suite's business objects and the embedded suite's grid.
// The catalogue answers every period with the same three reports, in this order: a monthly (M07, id 7), a
// quarterly (Q08, id 8) and a daily one (D09, id 9); there are two currencies, RMB (1) and USD (2), the
// company is 01, and today is 2008-05-15.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dataservices/cycles.h"
#include "dialogs/period_deletion/frm_del_cs_rpt.h"
#include "platform/automation/date_functions.h"
#include "suite/controls/register_controls.h"
#include "support/fake_suite.h"

namespace torvane::testing {

inline Date D(int32_t year, int32_t month, int32_t day) { return Date::FromCivil(year, month, day); }

class PeriodDeletionTest : public SuiteFixture {
protected:
    PeriodDeletionTest() {
        SetClockForTests(D(2008, 5, 15));
        RegisterSession();
        suite::RegisterControls(ComponentRegistry::Instance());
        session = RegisterFake<FakeCsWin>(progid::kCsWin);
        currencies = RegisterFake<FakeCurrencyInfo>(progid::kCurrencyInfo);
        currencies->rows = MakeRows({"FCurrencyID", "FNumber", "FName"}, {{1, "RMB", "人民币"}, {2, "USD", "美元"}});
        retrieve = RegisterFake<FakeCsRetrieve>(progid::kCsRetrieve);
        AddReport(7, "M07", "资产负债表", cycle::kMonthly);
        AddReport(8, "Q08", "利润表", cycle::kQuarterly);
        AddReport(9, "D09", "现金日报", cycle::kDaily);
        dialog = std::make_unique<FrmDelCsRpt>();
    }
    ~PeriodDeletionTest() override { SetClockForTests(std::nullopt); }

    void AddReport(int32_t id, const std::string& code, const std::string& name, int32_t cycle) {
        auto record = std::make_shared<DataRecord>();
        record->SetField("FRptGroupID", id);
        record->SetField("FRptGroupName", name);
        record->SetField("FRptGroupNum", code);
        record->SetField("FCycleID", cycle);
        record->SetField("FBaseRptStyle", 0);
        record->SetField("FUptDate", D(2008, 3, 1));
        retrieve->existList->Add(record);
    }

    // Shows the dialog while the person does what actions say; then it is closed with its close button.
    void Show(const std::function<void()>& actions) {
        ui->person = [&](Form&) { actions(); };
        dialog->ShowModal();
    }

    // A person's tick, and the delete button pressed with the answer yes.
    void Tick(int32_t row) { dialog->ZQGrid->UserSetCheck(row, true); }
    void DeleteConfirmed() {
        ui->answers.push_back(-1);
        dialog->CmdDelete.UserClick();
    }

    // The data rows as the person sees them: "[x] D09 现金日报 日报".
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        const ZQGrid& grid = *dialog->ZQGrid;
        for (int32_t row = 2; row <= grid.Rows(); ++row)
            rows.push_back(std::string(grid.ShownCheck(row) ? "[x] " : "[ ] ") + grid.CellText(row, 1) + " " +
                           grid.CellText(row, 2) + " " + grid.CellText(row, 3));
        return rows;
    }

    // The filters of the deletions asked of the session object, in order, and the template ids in them.
    static std::vector<std::string> DeletionFilters() {
        std::vector<std::string> filters;
        for (const auto& call : CallsTo("CsRptContentSet", "GetDetail"))
            filters.push_back(call.args.at(0).StringValue());
        return filters;
    }
    static std::vector<int32_t> DeletedIds() {
        std::vector<int32_t> ids;
        for (const std::string& filter : DeletionFilters()) {
            const std::string key = "FRptGroupID=";
            ids.push_back(std::stoi(filter.substr(filter.find(key) + key.size())));
        }
        return ids;
    }

    // The refreshes of the list so far, each as the catalogue was asked: year, month, day, currency.
    static std::vector<std::vector<Variant>> Refreshes() {
        std::vector<std::vector<Variant>> asked;
        for (const auto& call : CallsTo("CsRetrieve", "GetExistRpt"))
            asked.emplace_back(call.args.begin() + 1, call.args.begin() + 5);
        return asked;
    }

    std::shared_ptr<FakeCsWin> session;
    std::shared_ptr<FakeCurrencyInfo> currencies;
    std::shared_ptr<FakeCsRetrieve> retrieve;
    std::unique_ptr<FrmDelCsRpt> dialog;
};

}  // namespace torvane::testing
