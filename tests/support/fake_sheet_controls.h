// Fakes of the two spreadsheet controls that the report list dialog holds, for tests that do not use the
// embedded suite's own: a workbook control that keeps its defined names per scope and logs every write of a
// name, in order, and a spreadsheet control that only holds what is loaded into it.
//
//   RegisterFakeSheetControls();   // every dialog made from now on gets a new pair
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/zqs20.h"
#include "platform/controls/zqspread120.h"

namespace torvane::testing {

// A workbook control that keeps its names per scope ("book", "sheet 1", ...) and logs each write of a name.
class FakeWorkbook final : public ZQS20 {
public:
    struct Write {
        std::string scope, name, value;
    };

    int32_t sheets = 1;
    bool failContent = false;     // loading fails, as it does for content that is no workbook
    bool protectedNames = true;   // lifted while Switch("DisableNameProtect") is on
    Variant content;
    std::vector<Write> writes;
    // Names that every loaded workbook already holds, as a stored workbook brings its own.
    std::vector<Write> namesOnLoad;

    Variant Content() override { return content; }
    void SetContent(const Variant& value) override;
    int32_t SheetCount() override { return sheets; }
    bool Switch(const std::string& name) override;
    void SetSwitch(const std::string& name, bool on) override;
    std::shared_ptr<ZQSNames> Names() override;
    std::shared_ptr<ZQSSheet> Sheets(int32_t index) override;

    // The stored value of a name of a scope, or nothing; Store sets it and logs the write.
    std::string* Find(const std::string& scope, const std::string& name);
    void Store(const std::string& scope, const std::string& name, const std::string& value);

private:
    std::vector<Write> names_;
};

// A spreadsheet control that holds what is loaded and knows nothing else.
class FakeSpreadsheet final : public ZQSpread120 {
public:
    Variant blob;
    void SetBlob(const Variant& content) override { blob = content; }
    Variant Blob() override { return blob; }
    void CalcFormula(const std::string&, Variant& result) override { result = Variant(); }
    Variant TabProps(int16_t, int32_t) override { return int32_t{0}; }
    void Recalc() override {}
};

// Registers both controls' program identifiers so that each creation makes a new fake.
void RegisterFakeSheetControls();

}  // namespace torvane::testing
