#include "ui/uno/uno_ui.h"

#include <com/sun/star/awt/MessageBoxButtons.hpp>
#include <com/sun/star/awt/MessageBoxResults.hpp>
#include <com/sun/star/awt/MessageBoxType.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XMessageBox.hpp>
#include <com/sun/star/awt/XMessageBoxFactory.hpp>
#include <com/sun/star/awt/XToolkit2.hpp>
#include <com/sun/star/awt/XWindowPeer.hpp>
#include <com/sun/star/frame/Desktop.hpp>

#include "platform/forms/form.h"
#include "ui/uno/uno_form_dialog.h"
#include "ui/uno/uno_strings.h"

namespace torvane::ui {
namespace {

// The forms run time's number for a form it cannot show.
constexpr int32_t kUnoDialogFailed = 5;

using css::uno::Reference;
using css::uno::UNO_QUERY;

// The window that the boxes and dialogs belong to: the command's frame, else the office's active one.
Reference<css::awt::XWindowPeer> ParentOf(const Reference<css::uno::XComponentContext>& context,
                                          Reference<css::frame::XFrame> frame) {
    if (!frame.is()) frame = css::frame::Desktop::create(context)->getCurrentFrame();
    if (!frame.is()) return {};
    return Reference<css::awt::XWindowPeer>(frame->getContainerWindow(), UNO_QUERY);
}

}  // namespace

UnoUi::UnoUi(Reference<css::uno::XComponentContext> context, Reference<css::frame::XFrame> frame, std::string title)
    : context_(std::move(context)), frame_(std::move(frame)), title_(std::move(title)) {}

namespace {

sal_Int16 ShowBox(const Reference<css::uno::XComponentContext>& context, const Reference<css::frame::XFrame>& frame,
                  const std::string& title, css::awt::MessageBoxType type, sal_Int32 buttons, const std::string& text) {
    const Reference<css::awt::XToolkit2> toolkit = css::awt::Toolkit::create(context);
    const Reference<css::awt::XMessageBox> box =
        toolkit->createMessageBox(ParentOf(context, frame), type, buttons, Utf16(title), Utf16(text));
    return box->execute();
}

}  // namespace

void UnoUi::ShowMessage(const std::string& text) {
    (void)ShowBox(context_, frame_, title_, css::awt::MessageBoxType_INFOBOX, css::awt::MessageBoxButtons::BUTTONS_OK, text);
}

// The flag says whether Yes is the answer Enter gives; otherwise No is, as for a deletion.
int16_t UnoUi::AskQuestion(const std::string& text, bool flag) {
    const sal_Int32 buttons = css::awt::MessageBoxButtons::BUTTONS_YES_NO |
                              (flag ? css::awt::MessageBoxButtons::DEFAULT_BUTTON_YES : css::awt::MessageBoxButtons::DEFAULT_BUTTON_NO);
    const sal_Int16 answer = ShowBox(context_, frame_, title_, css::awt::MessageBoxType_QUERYBOX, buttons, text);
    return answer == css::awt::MessageBoxResults::YES ? -1 : 0;
}

void UnoUi::ReportError(const ComError& error) {
    (void)ShowBox(context_, frame_, title_, css::awt::MessageBoxType_ERRORBOX, css::awt::MessageBoxButtons::BUTTONS_OK,
                  error.Description());
}

// A dialog the office cannot make fails as the forms run time fails, so that the component's error handlers
// take it as any other error.
void UnoUi::RunModal(Form& form) {
    try {
        RunFormDialog(context_, ParentOf(context_, frame_), form);
    } catch (const css::uno::Exception& error) {
        throw ComError(kUnoDialogFailed, Utf8(error.Message), "LibreOffice");
    }
}

// The office shows its own wait pointer while it is busy; a beep and the help have no place in its dialogs.
void UnoUi::SetScreenPointer(int16_t /*pointer*/) {}
void UnoUi::Beep() {}
void UnoUi::ShowHelp(const std::string& /*topic*/) {}

std::optional<UnoUi::Credentials> UnoUi::AskCredentials(const CredentialsTexts& texts, const std::string& user) {
    return AskCredentialsDialog(context_, ParentOf(context_, frame_), texts, user);
}

InstalledUnoUi::InstalledUnoUi(const Reference<css::uno::XComponentContext>& context,
                               const Reference<css::frame::XFrame>& frame, std::string title)
    : ui_(std::make_shared<UnoUi>(context, frame, std::move(title))) {
    SetUiBackend(ui_);
}

InstalledUnoUi::~InstalledUnoUi() { SetUiBackend(nullptr); }

}  // namespace torvane::ui
