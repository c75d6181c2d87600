// CS_REF_F and ITEM as Calc functions: the add-in service that Calc finds among its add-ins and calls for
// every cell that names one of them.
#pragma once

#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/uno/XInterface.hpp>

namespace torvane::calc {

inline constexpr char kReportFunctionsName[] = "org.torvane.calc.ReportFunctions";

[[nodiscard]] css::uno::Reference<css::uno::XInterface> MakeReportFunctions(
    const css::uno::Reference<css::uno::XComponentContext>& context);

}  // namespace torvane::calc
