// The menu's and toolbar's commands: a protocol handler for org.torvane.calc:COMMAND, whose dispatch runs the
// command in the frame that it came from.
#pragma once

#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/uno/XInterface.hpp>

namespace torvane::calc {

inline constexpr char kMenuCommandsName[] = "org.torvane.calc.MenuCommands";

[[nodiscard]] css::uno::Reference<css::uno::XInterface> MakeMenuCommands(
    const css::uno::Reference<css::uno::XComponentContext>& context);

}  // namespace torvane::calc
