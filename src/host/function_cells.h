// The host's side of the component's spreadsheet functions: a spreadsheet host evaluates CS_REF_F and ITEM by
// collecting every call of the function in the workbook's formulas, handing them to the component in one
// batch (a row of Params each: column 0 the call's arguments, column 1 its value, column 2 its error text),
// and recalculating the workbook with the answers, so that the cells show the values or the error texts and
// the totals that read them follow. Calls of the other function keep the values their cells last showed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/automation/variant.h"
#include "suite/sheet/model/workbook.h"

namespace torvane::host {

inline constexpr std::string_view kCsRefF = "CS_REF_F";
inline constexpr std::string_view kItem = "ITEM";

// Calls the component with the batch; the answer is its return value.
using BatchCall = std::function<int32_t(Variant& params)>;

struct CellValue {
    std::string sheet;
    std::string cell;  // B3
    Variant value;
};

struct FunctionOutcome {
    int32_t result = 0;              // what the component answered
    std::vector<CellValue> cells;    // every cell that calls the function, with its new value
};

// Evaluates every call of the function (kCsRefF or kItem). A call gets the arguments that its formula gives,
// and blanks for the ones it leaves out, up to the number the function reads. The calls go to the component
// in batches of a few hundred rows, and the suite's progress sink hears after each how far it is; since every
// row is answered on its own, the batches answer as one would, and a batch that fails (answers 0) is, as a
// whole batch's failure is, the answer of every call.
[[nodiscard]] FunctionOutcome EvaluateFunctionCells(suite::Workbook& book, std::string_view function, const BatchCall& call);

// Recalculates the workbook as a host does after an entry; the two functions keep the values that their
// cells show until they are evaluated again. The answer: the cells met around circles, by sheet and cell.
std::vector<std::pair<size_t, suite::CellRef>> RecalculateKeepingFunctions(suite::Workbook& book);
// Enters a formula (when formula is not empty) or a value (Empty clears the cell) and recalculates what
// depends on the cell, and whatever has no value yet; the two functions keep their values as above.
void EnterKeepingFunctions(suite::Workbook& book, size_t sheet, suite::CellRef ref, const std::string& formula,
                           const Variant& value);

// "Sheet!B3".
[[nodiscard]] std::string PlaceText(const suite::Workbook& book, size_t sheet, const std::string& address);
// "Sheet1!B3", "'Sheet 1'!B3" or "B3" as the sheet's name (empty when none is named) and the cell.
[[nodiscard]] std::pair<std::string, std::string> SplitPlace(const std::string& text);
// A cell value as text: numbers in the general format, texts as they are, TRUE and FALSE, error values as
// #NAME? and so on.
[[nodiscard]] std::string CellText(const Variant& value);

}  // namespace torvane::host
