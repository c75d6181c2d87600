// The menu's and toolbar's captions in the language of the session: the logged-in person's, else the one
// that the locale asks for as the torvane command reads it. The office shows the add-on menu in its own
// language at first (the package's configuration); every Calc window then gets the session's captions, again
// after each menu command (a login or logout among them), and each entry's caption is also its dispatch's
// state, so that the office's menus and toolbars that listen to it follow.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

namespace torvane::calc {

inline constexpr std::string_view kMenuProtocol = "org.torvane.calc:";

// The menu's title, "上报报表" in the session's language.
[[nodiscard]] std::string MenuTitle();
// A command's caption in the session's language (with its ~ access key); none for a command of no entry.
[[nodiscard]] std::optional<std::string> MenuCaption(std::string_view command);

// The session's captions into the menu bar of the frame (when it has one), and to every dispatch listener.
void ShowMenuCaptions(const css::uno::Reference<css::frame::XFrame>& frame) noexcept;
// The same for every frame of the office.
void ShowMenuCaptions(const css::uno::Reference<css::uno::XComponentContext>& context) noexcept;

}  // namespace torvane::calc
