// The menu's and toolbar's captions in the language of the session: the logged-in person's, else the one
// that the locale asks for as the torvane command reads it. The office builds the add-on menu and toolbar of
// every window from its configuration, in the office's own language; so the captions of the office's language
// are set there (in the person's profile) to the session's, and the windows' menu bars are built again (a
// window's toolbar keeps its captions until the window is opened anew). This happens for each new window and
// after each menu command, a login or logout among them, and only when a caption changes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <com/sun/star/uno/XComponentContext.hpp>

namespace torvane::calc {

// The menu's title, "上报报表" in the session's language.
[[nodiscard]] std::string MenuTitle();
// A command's caption in the session's language, with its ~ access key; none for a command of no entry.
[[nodiscard]] std::optional<std::string> MenuCaption(std::string_view command);

void ShowMenuCaptions(const css::uno::Reference<css::uno::XComponentContext>& context) noexcept;

}  // namespace torvane::calc
