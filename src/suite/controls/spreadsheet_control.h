// The embedded suite's spreadsheet control, registered as ZQSPREADLib.ZQSpread120: it holds a workbook
// loaded from the stored form, evaluates formulas on it and recalculates it. Its formulas are parsed once a
// load, on the first recalculation, and kept with their graph until other content is loaded or the document
// is changed from outside. Functions the formula engine does not know raise FunctionCall, through which the
// component answers CS_REF_F and hands the rest to the function driver. The audit reaches the document and
// evaluates its rules through the members below the control's own. The content is read when it is first
// needed, and for a REF of written cells of one sheet, which is how CS_REF_F reads another report, only that
// sheet's cells are made. The control's own members go through the suite's gate; those below them are the
// suite's, called from inside the audit's own call.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/controls/zqspread120.h"
#include "suite/sheet/formula/formula_evaluator.h"
#include "suite/sheet/formula/recalculation.h"
#include "suite/sheet/model/workbook.h"

namespace torvane::suite {

class SpreadsheetControl final : public ZQSpread120 {
public:
    // Content other than bytes fails with error 13, content that is no whole stored workbook of a version this
    // program reads with sheet_errc::kContentRefused; either way the control keeps what it held. Content that
    // is damaged behind a right checksum is refused when it is first read.
    void SetBlob(const Variant& content) override;
    Variant Blob() override;
    // Evaluates on the first sheet; a formula that cannot be read gives #NAME? rather than failing.
    void CalcFormula(const std::string& formula, Variant& result) override;
    // The sheet count for kTabCount, the tab name of sheet index (from 1) for kTabName; error 9 for a
    // sheet that does not exist, error 5 for another kind.
    Variant TabProps(int16_t kind, int32_t index) override;
    void Recalc() override;

    // The content as it was last loaded, before any recalculation: the audit tells by it which stored report
    // it checks.
    [[nodiscard]] const Bytes& LoadedContent() const { return loaded_; }

    // Taking the document to change it lets go of the parsed formulas.
    [[nodiscard]] Workbook& Document() {
        Workbook& book = Loaded();
        engine_.reset();
        return book;
    }
    [[nodiscard]] const Workbook& Document() const { return Loaded(); }
    // The value of a formula with its references on sheet (from 1), functions it does not know going to
    // FunctionCall as during a recalculation.
    [[nodiscard]] Variant EvaluateOnSheet(std::string_view formula, int32_t sheet);

private:
    // FunctionCall as the engine's hook: a handler that fails gives #VALUE!; a non-zero status keeps the
    // handler's error text when it gave one, and gives #VALUE! otherwise.
    FunctionHook EventHook();
    // The whole workbook, read from the content first when it is not yet.
    Workbook& Loaded() const;
    // The workbook with the cells that the formula reads, when it is REF of a written cell or area of a sheet
    // by its number: then that sheet's cells are enough. Nothing for any other formula.
    Workbook* LoadedFor(std::string_view formula);

    // What the control holds is read when it is first asked for, also through a const member.
    mutable Workbook book_;
    mutable std::unique_ptr<Recalculator> engine_;
    Bytes loaded_;
    mutable bool pending_ = false;             // book_ does not hold loaded_ whole yet
    mutable std::optional<size_t> sheetOnly_;  // the sheet whose cells alone book_ holds
};

}  // namespace torvane::suite
