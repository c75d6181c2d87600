#include "suite/controls/spreadsheet_control.h"

#include <exception>

#include "platform/suite/prog_ids.h"
#include "suite/calls/traced_call.h"
#include "suite/sheet/formula/formula_parser.h"
#include "suite/sheet/formula/recalculation.h"
#include "suite/sheet/model/error_values.h"
#include "suite/sheet/stored/stored_form.h"

namespace torvane::suite {

namespace {

// The sheet (from 0) of "=REF(text, number)" where the text is a cell or an area without a sheet of its own.
std::optional<size_t> RefSheet(std::string_view formula) {
    try {
        const FormulaTree tree = FormulaParser::Parse(formula);
        if (tree->kind != NodeKind::Call || tree->text != "REF" || tree->children.size() != 2 ||
            tree->children[0]->kind != NodeKind::Text || tree->children[1]->kind != NodeKind::Number)
            return std::nullopt;
        const double number = tree->children[1]->number;
        if (!(number >= 1 && number < 65536)) return std::nullopt;
        const FormulaTree target = FormulaParser::Parse(tree->children[0]->text);
        if (target->kind != NodeKind::Reference || !target->sheet.empty()) return std::nullopt;
        return static_cast<size_t>(number) - 1;
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

}  // namespace

void SpreadsheetControl::SetBlob(const Variant& content) {
    TracedCall(
        progid::kSpreadsheet, "SetBlob",
        [&] {
            if (content.Type() != VarType::Bytes) RaiseError(errc::kTypeMismatch);
            CheckStoredForm(content.BytesValue());
            loaded_ = content.BytesValue();
            pending_ = true;
            sheetOnly_.reset();
            engine_.reset();
            book_ = Workbook();
        },
        content);
}

Workbook& SpreadsheetControl::Loaded() const {
    if (pending_) {
        engine_.reset();
        book_ = ReadStoredForm(loaded_);
        pending_ = false;
        sheetOnly_.reset();
    }
    return book_;
}

Workbook* SpreadsheetControl::LoadedFor(std::string_view formula) {
    if (!pending_) return &book_;
    const std::optional<size_t> sheet = RefSheet(formula);
    if (!sheet) return nullptr;
    if (sheetOnly_ != sheet) {
        book_ = ReadStoredSheet(loaded_, *sheet);
        sheetOnly_ = sheet;
    }
    return &book_;
}

Variant SpreadsheetControl::Blob() {
    return TracedCall(progid::kSpreadsheet, "Blob", [&] { return Variant(WriteStoredForm(Loaded())); });
}

void SpreadsheetControl::CalcFormula(const std::string& formula, Variant& result) {
    result = TracedCall(
        progid::kSpreadsheet, "CalcFormula",
        [&] {
            if (Workbook* book = LoadedFor(formula)) {
                FormulaEvaluator evaluator(*book, EventHook());
                return evaluator.Evaluate(formula, 0);
            }
            return EvaluateOnSheet(formula, 1);
        },
        formula);
}

Variant SpreadsheetControl::TabProps(int16_t kind, int32_t index) {
    return TracedCall(
        progid::kSpreadsheet, "TabProps",
        [&]() -> Variant {
            const Workbook& book = Loaded();
            switch (kind) {
                case kTabCount: return static_cast<int32_t>(book.SheetCount());
                case kTabName:
                    if (index < 1 || static_cast<size_t>(index) > book.SheetCount())
                        RaiseError(errc::kSubscriptOutOfRange);
                    return book.SheetAt(static_cast<size_t>(index) - 1).Name();
                default: RaiseError(errc::kInvalidCall);
            }
        },
        kind, index);
}

void SpreadsheetControl::Recalc() {
    TracedCall(progid::kSpreadsheet, "Recalc", [&] {
        Workbook& book = Loaded();
        if (!engine_) engine_ = std::make_unique<Recalculator>(book, EventHook());
        engine_->RecalculateAll();
    });
}

Variant SpreadsheetControl::EvaluateOnSheet(std::string_view formula, int32_t sheet) {
    Workbook& book = Loaded();
    FormulaEvaluator evaluator(book, EventHook());
    return evaluator.Evaluate(formula, sheet >= 1 ? static_cast<size_t>(sheet) - 1 : book.SheetCount());
}

FunctionHook SpreadsheetControl::EventHook() {
    return [this](const std::string& name, std::vector<Variant>& args) -> std::optional<Variant> {
        if (!FunctionCall) return std::nullopt;
        Variant params(VariantArray::Vector(args, 0));
        Variant result;
        int32_t status = 0;
        try {
            FunctionCall(name, params, result, status);
        } catch (const std::exception&) {
            return Variant::Error(cell_error::kValue);
        }
        // A handler that failed and says why in a text ("#没有2008年5月制作的…！") leaves that text in the
        // cell, so that the person auditing the report reads the reason instead of a bare #VALUE!.
        if (status != 0) return result.IsString() ? result : Variant::Error(cell_error::kValue);
        return result;
    };
}

}  // namespace torvane::suite
