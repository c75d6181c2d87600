// Closing a report's window goes through the component's question first: the window's close commands (the
// close box, File ▸ Close, Ctrl+W) are intercepted on the report's frame and go on to Calc only when the
// report may close (menu_run.h); quitting the office asks for every open report in the same way before the
// office closes any window. Calc's own question then never comes, since a report that may close holds no
// changes that Calc would ask about.
#pragma once

#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

namespace torvane::calc {

void GuardClosing(const css::uno::Reference<css::uno::XComponentContext>& context,
                  const css::uno::Reference<css::frame::XFrame>& frame) noexcept;

// Once per office: quitting asks for each open report.
void GuardQuitting(const css::uno::Reference<css::uno::XComponentContext>& context) noexcept;

}  // namespace torvane::calc
