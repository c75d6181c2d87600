// Recalculation of every formula cell of a workbook: the cells are calculated in the order of what they
// read, so that each reads values already brought up to date, and the value each gives is kept as its
// cached value. A cell that reads itself, directly or around a circle, gives #REF! instead of a hang.
#pragma once

#include "suite/sheet/formula/formula_evaluator.h"
#include "suite/sheet/model/workbook.h"

namespace torvane::suite {

void Recalculate(Workbook& book, const FunctionHook& hook = {});

}  // namespace torvane::suite
