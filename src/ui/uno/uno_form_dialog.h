// A form as a modal dialog of the office's toolkit: every control of the form becomes a control of the
// dialog's model, placed from the form's twips, bound both ways: what the person does reaches the control's
// user-input face, and what the form changes in its controls shows at once.
#pragma once

#include <optional>
#include <string>

#include <com/sun/star/awt/XWindowPeer.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include "ui/uno/uno_ui.h"

namespace torvane {
class Form;
}

namespace torvane::ui {

// Returns once the form is unloaded; closing the dialog (Esc, its close box) closes the form as a person does.
void RunFormDialog(const css::uno::Reference<css::uno::XComponentContext>& context,
                   const css::uno::Reference<css::awt::XWindowPeer>& parent, Form& form);

[[nodiscard]] std::optional<UnoUi::Credentials> AskCredentialsDialog(
    const css::uno::Reference<css::uno::XComponentContext>& context,
    const css::uno::Reference<css::awt::XWindowPeer>& parent, const UnoUi::CredentialsTexts& texts,
    const std::string& user);

}  // namespace torvane::ui
