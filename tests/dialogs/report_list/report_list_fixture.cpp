/*
 * Puts a fake suite behind the real report list dialog and drives it from a text script. The
 * constructor registers the fakes under their component IDs, and a test then fills the catalogue
 * before it starts a run. Each run installs a script backend, shows the dialog, takes the backend
 * away again and returns what it wrote. The fakes, the workbook and the last grid stay in the
 * fixture, where the readers at the end turn them into short texts to compare.
 */
#include "dialogs/report_list/report_list_fixture.h"

#include <functional>
#include <sstream>

#include "component/cs_rpt.h"
#include "dialogs/report_list/frm_rpt_list.h"
#include "platform/automation/conversions.h"
#include "platform/automation/date_functions.h"
#include "suite/controls/grid.h"
#include "ui/script/script_ui.h"

namespace torvane::testing {
namespace {

// Hands out the same object at each creation, so that the fixture can look at the very control the
// dialog wrote to.
template <class T>
void RegisterControl(std::string_view progId, std::shared_ptr<T> control) {
    ComponentRegistry::Instance().Register(std::string(progId), [control] { return control; });
}

}  // namespace

ReportListTest::ReportListTest() {
    RegisterSession();
    RegisterFake<FakeSecurityInfo>(progid::kSecurityInfo);
    RegisterFake<FakeLangInfo>(progid::kLangInfo);
    RegisterFake<FakeResLoader>(progid::kResLoader);
    RegisterFake<FakeFrmResLoader>(progid::kFrmResLoader);
    help = RegisterFake<FakeChmHelp>(progid::kChmHelp);
    csWin = RegisterFake<FakeCsWin>(progid::kCsWin);
    converter = RegisterFake<FakeVersionConvert>(progid::kVersionConvert);
    encoder = RegisterFake<FakeMemFileCtrl>(progid::kMemFile);
    groups = RegisterFake<FakeRptGroupInfo>(progid::kRptGroupInfo);
    currencies = RegisterFake<FakeCurrencyInfo>(progid::kCurrencyInfo);
    retrieve = RegisterFake<FakeCsRetrieve>(progid::kCsRetrieve);
    samples = RegisterFake<FakeRptSampleInfo>(progid::kRptSampleInfo);
    contents = RegisterFake<FakeRptContentInfo>(progid::kRptContentInfo);
    contents->exists = false;
    groupUpdate = RegisterFake<FakeRptGroupUpdate>(progid::kRptGroupUpdate);
    // Each creation makes a new grid, so rows and checks start afresh, and the member keeps the
    // latest one alive. The lambda captures this and must not run once the fixture is gone.
    ComponentRegistry::Instance().Register(std::string(progid::kGrid), [this] {
        grid = std::make_shared<suite::Grid>();
        return grid;
    });
    RegisterControl(progid::kWorkbook, workbook);
    RegisterControl(progid::kSpreadsheet, std::make_shared<FakeSpreadsheet>());
    // Noon on 20 May 2008: the year, month and day that the dialog opens with in the tests come
    // from here.
    SetClockForTests(Date(Date::FromCivil(2008, 5, 20).Serial() + 0.5));
}

// The test clock outlives the fixture and would otherwise carry over into later tests.
ReportListTest::~ReportListTest() { SetClockForTests(std::nullopt); }

void ReportListTest::AddTemplate(int32_t id, const std::string& num, const std::string& name, int32_t cycle,
                                 Date updated) {
    // The values go in by position, so their order must match the fields of the fake's rows.
    groups->rows->AddRow({id, num, name, cycle, int32_t{0}, true, updated});
}

void ReportListTest::AddDeletedTemplate(const std::string& num, const std::string& name, int32_t cycle) {
    // Unlike a template in use, a deleted one has neither an ID nor a date here.
    retrieve->deletedTemplates->AddRow({num, name, cycle, int32_t{0}});
}

void ReportListTest::AddCurrency(int32_t id, const std::string& num, const std::string& name) {
    currencies->rows->AddRow({id, num, name});
}

void ReportListTest::UseStandardCatalogue() {
    AddCurrency(1, "RMB", "人民币");
    AddCurrency(2, "USD", "美元");
    AddTemplate(11, "001", "资产负债表", 1);
    // 0.4375 of a day is 10.5 hours, which the grid shows as 10:30:00.
    AddTemplate(12, "002", "利润表", 3, Date(Date::FromCivil(2008, 3, 31).Serial() + 0.4375));
    AddTemplate(13, "003", "现金流量表", 6);
    AddTemplate(14, "004", "年度汇总表", 12);
    AddTemplate(15, "005", "资金日报", 0);
}

void ReportListTest::SetTemplateContent(const Variant& content) {
    // A new record with this single field replaces whatever detail was set before.
    samples->detail = std::make_shared<DataRecord>();
    samples->detail->SetField("FRptContent", content);
}

namespace {

std::string WithScript(const std::string& script, const std::function<void()>& run) {
    std::istringstream actions(script);
    std::ostringstream transcript;
    SetUiBackend(std::make_shared<ui::ScriptUi>(actions, transcript));
    run();
    // The backend works on the two local streams, so it is taken out before they go out of scope.
    SetUiBackend(nullptr);
    return transcript.str();
}

}  // namespace

std::string ReportListTest::Run(const std::string& method, const std::string& script) {
    return WithScript(script, [&] {
        CsRpt rpt;
        // Three methods have their results wrapped here, so that tests can compare each result as
        // a Variant. An unknown name fails the test and leaves result as the run before set it.
        if (method == "CsFillData") result = rpt.CsFillData(openReports, viewInfo);
        else if (method == "CsRevFormula") result = rpt.CsRevFormula(openReports, viewInfo);
        else if (method == "ViewCsRpt") result = rpt.ViewCsRpt(openReports, viewInfo);
        else if (method == "DelModult") result = Variant(rpt.DelModult());
        else if (method == "RptCsInAudit") result = Variant(rpt.RptCsInAudit());
        else if (method == "RptCsCheckAll") result = Variant(rpt.RptCsCheckAll());
        else ADD_FAILURE() << "no such method " << method;
    });
}

std::string ReportListTest::RunMode(const std::string& mode, const std::string& script) {
    // The Tag as a method writes it, also one that names no mode.
    return WithScript(script, [&] {
        CsRpt rpt;
        frmRptList dialog;
        // The tag selects the mode, so it has to be set before the dialog is shown.
        dialog.SetTag(mode);
        dialog.ShowModal();
    });
}

std::string ReportListTest::Codes() const {
    std::string codes;
    // Row 1 is the header. The grid pointer is null until a dialog has created one, so a run must
    // come first.
    for (int32_t row = 2; row <= grid->Rows(); ++row) codes += (row > 2 ? " " : "") + grid->CellText(row, 1);
    return codes;
}

std::string ReportListTest::CheckedRows() const {
    std::string rows;
    for (int32_t row = 2; row <= grid->Rows(); ++row)
        if (grid->ShownCheck(row)) rows += (rows.empty() ? "" : " ") + std::to_string(row);
    return rows;
}

std::vector<std::string> ReportListTest::Properties() const {
    std::vector<std::string> lines;
    for (const auto& write : workbook->writes) {
        // ="ENCODE_FAKE<n>": the n-th value that the fake encoder received.
        std::string value = write.value;
        const std::string prefix = "=\"ENCODE_FAKE";
        if (value.rfind(prefix, 0) == 0) {
            // The number counts from 0 and ends at the closing quote: ENCODE_FAKE2 stands for the
            // third value received. A number beyond the received values leaves the text as it was
            // written.
            const auto index = static_cast<size_t>(Val(value.substr(prefix.size())));
            if (index < encoder->encoded.size()) value = DebugText(encoder->encoded[index]);
        }
        lines.push_back(write.scope + " " + write.name + " = " + value);
    }
    return lines;
}

}  // namespace torvane::testing
