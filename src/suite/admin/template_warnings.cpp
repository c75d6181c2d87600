#include "suite/admin/template_warnings.h"

#include <fmt/format.h>

#include "suite/func_driver/func_driver_object.h"
#include "suite/sheet/formula/unknown_functions.h"

namespace torvane::suite::admin {

std::vector<std::string> TemplateFunctionWarnings(const Workbook& book) {
    std::vector<std::string> warnings;
    for (const FunctionUse& use : UnknownFunctionUses(book)) {
        if (IsAnsweredThroughFunctionCall(use.function)) continue;
        warnings.push_back(fmt::format("{}!{} calls {}, which the formula engine does not know: the cell will show #NAME?",
                                       book.SheetAt(use.sheet).Name(), use.cell.Text(), use.function));
    }
    return warnings;
}

}  // namespace torvane::suite::admin
