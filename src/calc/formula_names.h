// Calc reads a workbook's CS_REF_F(...) and ITEM(...) as names it does not know (#NAME?), since its xlsx
// filter maps only its own functions. On every load, each formula that calls them gets the unknown name's token
// replaced by the add-in's call, after which Calc computes it and writes it back to xlsx as the same formula.
#pragma once

#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/uno/XInterface.hpp>

namespace torvane::calc {

inline constexpr char kFormulaNamesName[] = "org.torvane.calc.FormulaNames";

[[nodiscard]] css::uno::Reference<css::uno::XInterface> MakeFormulaNames(
    const css::uno::Reference<css::uno::XComponentContext>& context);

}  // namespace torvane::calc
