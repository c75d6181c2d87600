// What a menu command does: the same method call as the torvane command's, with Calc's documents as the open
// workbooks. The opened report comes up as a Calc document; saving and the checks take what Calc holds now.
#pragma once

#include <string>

#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

namespace torvane::calc {

[[nodiscard]] bool IsMenuCommand(const std::string& command);

// Runs the command for the document of the frame it came from. Every failure is told to the person; none
// escapes into the office.
void RunMenuCommand(const css::uno::Reference<css::uno::XComponentContext>& context,
                    const css::uno::Reference<css::frame::XFrame>& frame, const std::string& command);

// Asked before Calc closes a report's window: a report with changes that the component never saved asks
// the person (save, give them up, or keep it open); true when it may close now.
[[nodiscard]] bool MayCloseReport(const css::uno::Reference<css::uno::XComponentContext>& context,
                                  const css::uno::Reference<css::frame::XFrame>& frame) noexcept;

// True for a document whose file lies in the workspace: a report that the menu or the command opened.
[[nodiscard]] bool IsWorkspaceReport(const css::uno::Reference<css::frame::XModel>& model) noexcept;

// A report that Calc closed leaves the workspace, as the command's close takes it away, unless it holds changes
// that the component never saved: those stay in the workspace, where the person finds them again.
void ForgetClosedReport(const css::uno::Reference<css::frame::XModel>& model) noexcept;

}  // namespace torvane::calc
