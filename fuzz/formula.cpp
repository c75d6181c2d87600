// Arbitrary text as a formula on a small workbook: the engine gives a value, whatever the text; it never
// crashes, and fails only as designed, with the error of a formula beyond the calculation limits
// (SEQUENCE(1048576,16384) asks for more memory than one calculation may hold).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "suite/sheet/formula/calculation_limits.h"
#include "suite/sheet/formula/formula_evaluator.h"
#include "suite/sheet/model/workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace torvane::suite;
    static const Workbook book = [] {
        Workbook made;
        Sheet& sheet = made.AddSheet("S");
        sheet.SetValue("A1", 1.0);
        sheet.SetValue("A2", "text");
        sheet.SetFormula("A3", "=A1+1", 2.0);
        made.AddSheet("Other Sheet").SetValue("B2", true);
        made.SetDisableNameProtect(true);
        made.DefineName({}, {"Loop", "=Loop"});
        made.DefineName({}, {"Area", "=S!$A$1:$A$3"});
        return made;
    }();
    FormulaEvaluator evaluator(book, [](const std::string&, std::vector<torvane::Variant>&) {
        return std::optional<torvane::Variant>(1.0);
    });
    try {
        (void)evaluator.Evaluate(std::string_view(reinterpret_cast<const char*>(data), size), 0);
    } catch (const CalculationLimitError&) {
        // The limits held.
    }
    return 0;
}
