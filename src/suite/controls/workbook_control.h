// The embedded suite's workbook control, registered as ZQS20Lib.ZQS20: it holds a workbook in the current
// form (.xlsx) for the host, with its defined names of workbook and sheet scope behind the name
// protection that the DisableNameProtect switch lifts. Its members, and those of the name and sheet objects
// it hands out, go through the suite's gate. Other suite code (the function driver) reaches the document
// itself.
#pragma once

#include <memory>

#include "platform/controls/zqs20.h"
#include "suite/sheet/model/workbook.h"

namespace torvane::suite {

class WorkbookControl final : public ZQS20 {
public:
    WorkbookControl();

    // Fails for a control holding no sheet, which the form cannot carry.
    Variant Content() override;
    // Content other than bytes fails with error 13, content that is no .xlsx workbook with
    // sheet_errc::kContentRefused; either way the control keeps what it held. A loaded workbook starts
    // with its names protected.
    void SetContent(const Variant& content) override;
    int32_t SheetCount() override;
    bool Switch(const std::string& name) override;
    void SetSwitch(const std::string& name, bool on) override;
    std::shared_ptr<ZQSNames> Names() override;
    std::shared_ptr<ZQSSheet> Sheets(int32_t index) override;

    [[nodiscard]] Workbook& Document() { return *book_; }
    [[nodiscard]] const Workbook& Document() const { return *book_; }

private:
    // Shared with the name and sheet objects handed out, so that they stay sound when new content replaces
    // the workbook; they then speak for the workbook they came from.
    std::shared_ptr<Workbook> book_;
};

}  // namespace torvane::suite
