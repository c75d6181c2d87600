// The UI backend inside LibreOffice: the forms as dialogs of the office's own toolkit (com.sun.star.awt), the
// messages and questions as its message boxes, over the window of the document that the command came from.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include "platform/forms/ui_backend.h"

namespace torvane::ui {

class UnoUi final : public UiBackend {
public:
    // The message boxes carry the title, the menu's name in the person's language.
    UnoUi(css::uno::Reference<css::uno::XComponentContext> context, css::uno::Reference<css::frame::XFrame> frame,
          std::string title);

    void RunModal(Form& form) override;
    void ShowMessage(const std::string& text) override;
    int16_t AskQuestion(const std::string& text, bool flag) override;
    void ReportError(const ComError& error) override;
    void SetScreenPointer(int16_t pointer) override;
    void Beep() override;
    void ShowHelp(const std::string& topic) override;

    // The login's user name and password, asked in one dialog; nothing when the person cancels.
    struct Credentials {
        std::string user, password;
    };
    struct CredentialsTexts {
        std::string caption, userLabel, passwordLabel, ok, cancel;
    };
    [[nodiscard]] std::optional<Credentials> AskCredentials(const CredentialsTexts& texts, const std::string& user);

private:
    css::uno::Reference<css::uno::XComponentContext> context_;
    css::uno::Reference<css::frame::XFrame> frame_;
    std::string title_;
};

// Installs a UnoUi as the current backend for the life of the object.
class InstalledUnoUi {
public:
    InstalledUnoUi(const css::uno::Reference<css::uno::XComponentContext>& context,
                   const css::uno::Reference<css::frame::XFrame>& frame, std::string title);
    ~InstalledUnoUi();
    InstalledUnoUi(const InstalledUnoUi&) = delete;
    InstalledUnoUi& operator=(const InstalledUnoUi&) = delete;

    [[nodiscard]] UnoUi& Ui() { return *ui_; }

private:
    std::shared_ptr<UnoUi> ui_;
};

}  // namespace torvane::ui
