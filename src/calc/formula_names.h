// Calc reads a workbook's CS_REF_F(...) and ITEM(...) as names it does not know (#NAME?), since its xlsx
// filter maps only its own functions. On every load, each formula that calls them (cells, names, conditional
// formats, validations) gets the unknown name's token replaced by the add-in's call, after which Calc computes
// it and writes it back to xlsx as the same formula. The same job takes the documents' other events: a new
// window gets the menu's captions and, for a report, the component's question on closing; a closed report
// leaves the workspace.
#pragma once

#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/uno/XInterface.hpp>

namespace torvane::calc {

inline constexpr char kFormulaNamesName[] = "org.torvane.calc.FormulaNames";

[[nodiscard]] css::uno::Reference<css::uno::XInterface> MakeFormulaNames(
    const css::uno::Reference<css::uno::XComponentContext>& context);

}  // namespace torvane::calc
