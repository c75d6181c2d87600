// The report list dialog on a small fake suite, driven by the script backend: the real grid, recording fakes
// of the catalogue, the session and the converter, and a workbook control that logs every property written
// into it. A test fills the catalogue, runs one CsRpt method with a script of actions and reads the
// transcript, the method's results and the properties.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/zq_grid.h"
#include "support/fake_sheet_controls.h"
#include "support/fake_suite.h"

namespace torvane::testing {

class ReportListTest : public SuiteFixture {
public:
    ReportListTest();
    ~ReportListTest() override;

    void AddTemplate(int32_t id, const std::string& num, const std::string& name, int32_t cycle,
                     Date updated = Date::FromCivil(2008, 4, 30));
    void AddDeletedTemplate(const std::string& num, const std::string& name, int32_t cycle);
    void AddCurrency(int32_t id, const std::string& num, const std::string& name);
    // Five templates, one of each cycle, and the currencies RMB and USD.
    void UseStandardCatalogue();
    // The template's stored content, as the template store gives it.
    void SetTemplateContent(const Variant& content);

    // Runs one of the six methods that show the dialog, the script playing the person; the transcript.
    std::string Run(const std::string& method, const std::string& script);
    // Shows the dialog in a mode that no method uses.
    std::string RunMode(const std::string& mode, const std::string& script);
    // Each property write as "book __RptType__ = Integer 8" or "sheet 2 __RptYear__ = Long 2008", decoded.
    std::vector<std::string> Properties() const;

    std::shared_ptr<FakeRptGroupInfo> groups;
    std::shared_ptr<FakeCurrencyInfo> currencies;
    std::shared_ptr<FakeCsRetrieve> retrieve;
    std::shared_ptr<FakeRptSampleInfo> samples;
    std::shared_ptr<FakeRptContentInfo> contents;
    std::shared_ptr<FakeRptGroupUpdate> groupUpdate;
    std::shared_ptr<FakeCsWin> csWin;
    std::shared_ptr<FakeVersionConvert> converter;
    std::shared_ptr<FakeMemFileCtrl> encoder;
    std::shared_ptr<FakeChmHelp> help;
    std::shared_ptr<FakeWorkbook> workbook = std::make_shared<FakeWorkbook>();
    // The real grid of the last dialog, which outlives the dialog so that a test can look at it afterwards.
    std::shared_ptr<ZQGrid> grid;
    // Its column 1 texts from row 2 down, and the rows whose box shows a check, each joined by blanks.
    std::string Codes() const;
    std::string CheckedRows() const;

    // What the host passes and gets back.
    Variant openReports;
    Variant result;
    std::string viewInfo = "(unchanged)";
};

}  // namespace torvane::testing
