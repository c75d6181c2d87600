#include "ui/uno/uno_form_dialog.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <memory>
#include <vector>

#include <com/sun/star/awt/AdjustmentEvent.hpp>
#include <com/sun/star/awt/Key.hpp>
#include <com/sun/star/awt/PosSize.hpp>
#include <com/sun/star/awt/KeyEvent.hpp>
#include <com/sun/star/awt/KeyModifier.hpp>
#include <com/sun/star/awt/Rectangle.hpp>
#include <com/sun/star/awt/ScrollBarOrientation.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XActionListener.hpp>
#include <com/sun/star/awt/XAdjustmentListener.hpp>
#include <com/sun/star/awt/XButton.hpp>
#include <com/sun/star/awt/XControl.hpp>
#include <com/sun/star/awt/XControlContainer.hpp>
#include <com/sun/star/awt/XControlModel.hpp>
#include <com/sun/star/awt/XDialog.hpp>
#include <com/sun/star/awt/XExtendedToolkit.hpp>
#include <com/sun/star/awt/XKeyHandler.hpp>
#include <com/sun/star/awt/XNumericField.hpp>
#include <com/sun/star/awt/XSpinValue.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/awt/XItemListener.hpp>
#include <com/sun/star/awt/XListBox.hpp>
#include <com/sun/star/awt/XTextComponent.hpp>
#include <com/sun/star/awt/XTextListener.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/util/Date.hpp>
#include <cppuhelper/implbase1.hxx>
#include <cppuhelper/implbase4.hxx>

#include "platform/automation/com_error.h"
#include "platform/controls/zq_grid.h"
#include "platform/forms/control_visitor.h"
#include "platform/forms/form.h"
#include "platform/forms/ui_backend.h"
#include "ui/uno/uno_grid.h"
#include "ui/uno/uno_strings.h"

namespace torvane::ui {

std::string ToolkitCaption(const std::string& caption) {
    std::string text;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] == '&') text += '&', ++i;
        else if (caption[i] == '&') text += '~';
        else if (caption[i] == '~') text += "~~";
        else text += caption[i];
    }
    return text;
}

namespace {

using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

// The form's twips in the dialog's own units (a quarter of a character across, an eighth down).
// The forms run time's number for an error that is no automation error.
constexpr int32_t kInternalError = 51;

sal_Int32 Across(int32_t twips) { return twips / 26; }
sal_Int32 Down(int32_t twips) { return twips / 28; }

// One listener for every kind of event a control raises; each control gets its own with what it does.
class Events : public cppu::WeakImplHelper4<css::awt::XActionListener, css::awt::XTextListener,
                                           css::awt::XItemListener, css::awt::XAdjustmentListener> {
public:
    explicit Events(std::function<void()> happened) : happened_(std::move(happened)) {}
    void SAL_CALL actionPerformed(const css::awt::ActionEvent&) override { happened_(); }
    void SAL_CALL textChanged(const css::awt::TextEvent&) override { happened_(); }
    void SAL_CALL itemStateChanged(const css::awt::ItemEvent&) override { happened_(); }
    void SAL_CALL adjustmentValueChanged(const css::awt::AdjustmentEvent&) override { happened_(); }
    void SAL_CALL disposing(const css::lang::EventObject&) override {}

private:
    std::function<void()> happened_;
};

css::util::Date UnoDate(Date date) {
    const CivilDate civil = date.Civil();
    return css::util::Date(static_cast<sal_uInt16>(civil.day), static_cast<sal_uInt16>(civil.month),
                           static_cast<sal_Int16>(civil.year));
}

// A picker that shows the day alone ("dd") is a spin field of the day: the toolkit's date field always
// shows a whole date, which the design's narrow picker cannot hold.
bool DayOnly(const DatePicker& picker) {
    return picker.GetFormat() == DatePicker::DateFormat::Custom && picker.CustomFormat() == "dd";
}

// The automation key code of a key the toolkit reports, for the keys that the forms answer (Enter, Esc, the
// function keys) and the letters and digits a key preview may look at; nothing for the others.
std::optional<int16_t> AutomationKey(sal_Int16 key) {
    namespace Key = css::awt::Key;
    if (key == Key::RETURN) return kKeyReturn;
    if (key == Key::ESCAPE) return kKeyEscape;
    if (key >= Key::F1 && key <= Key::F12) return static_cast<int16_t>(kKeyF1 + (key - Key::F1));
    if (key >= Key::A && key <= Key::Z) return static_cast<int16_t>('A' + (key - Key::A));
    if (key >= Key::NUM0 && key <= Key::NUM9) return static_cast<int16_t>('0' + (key - Key::NUM0));
    return std::nullopt;
}

// Shift, Ctrl and Alt as the forms count them (1, 2, 4): the toolkit's own bits are the same.
int16_t ShiftOf(sal_Int16 modifiers) {
    return static_cast<int16_t>(modifiers & (css::awt::KeyModifier::SHIFT | css::awt::KeyModifier::MOD1 |
                                             css::awt::KeyModifier::MOD2));
}

// Key preview for the dialog: each key the office receives while the dialog runs (it is modal, so the keys
// are its own) reaches the form before the control that has the focus. Enter and Esc are the form's alone,
// as in the other backends: the toolkit's own handling of them would end the dialog whatever the form says.
class KeyPreview : public cppu::WeakImplHelper1<css::awt::XKeyHandler> {
public:
    explicit KeyPreview(std::function<bool(const css::awt::KeyEvent&)> pressed) : pressed_(std::move(pressed)) {}
    sal_Bool SAL_CALL keyPressed(const css::awt::KeyEvent& event) override { return pressed_(event); }
    sal_Bool SAL_CALL keyReleased(const css::awt::KeyEvent&) override { return false; }
    void SAL_CALL disposing(const css::lang::EventObject&) override {}

private:
    std::function<bool(const css::awt::KeyEvent&)> pressed_;
};

// The SDK marks these calls deprecated, yet in this office they are the only way to the keys before the
// focused control sees them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void AddKeyHandler(const Reference<css::awt::XExtendedToolkit>& toolkit, const Reference<css::awt::XKeyHandler>& handler) {
    toolkit->addKeyHandler(handler);
}
void RemoveKeyHandler(const Reference<css::awt::XExtendedToolkit>& toolkit, const Reference<css::awt::XKeyHandler>& handler) {
    toolkit->removeKeyHandler(handler);
}
#pragma GCC diagnostic pop

// Over the middle of the window it belongs to, as the office places its own dialogs.
void CentreOver(const Reference<css::uno::XInterface>& dialog, const Reference<css::awt::XWindowPeer>& parent) {
    const Reference<css::awt::XWindow> owner(parent, UNO_QUERY), window(dialog, UNO_QUERY);
    if (!owner.is() || !window.is()) return;
    const css::awt::Rectangle around = owner->getPosSize(), own = window->getPosSize();
    window->setPosSize(around.X + std::max<sal_Int32>(0, (around.Width - own.Width) / 2),
                       around.Y + std::max<sal_Int32>(0, (around.Height - own.Height) / 2), 0, 0, css::awt::PosSize::POS);
}

class FormDialog {
public:
    FormDialog(const Reference<css::uno::XComponentContext>& context, Form& form) : context_(context), form_(form) {
        const auto services = context->getServiceManager();
        model_.set(services->createInstanceWithContext("com.sun.star.awt.UnoControlDialogModel", context), UNO_QUERY_THROW);
        dialog_.set(services->createInstanceWithContext("com.sun.star.awt.UnoControlDialog", context), UNO_QUERY_THROW);
        const Reference<css::beans::XPropertySet> properties(model_, UNO_QUERY_THROW);
        properties->setPropertyValue("Width", Any(Across(form.Width())));
        properties->setPropertyValue("Height", Any(Down(form.Height())));
        properties->setPropertyValue("Title", Any(Utf16(form.Caption())));
        for (Control* control : form.Controls()) AddModel(*control);
        Reference<css::awt::XControl>(dialog_, UNO_QUERY_THROW)->setModel(Reference<css::awt::XControlModel>(model_, UNO_QUERY_THROW));
    }

    ~FormDialog() { *alive_ = false; }
    FormDialog(const FormDialog&) = delete;
    FormDialog& operator=(const FormDialog&) = delete;

    void Run(const Reference<css::awt::XWindowPeer>& parent) {
        const Reference<css::awt::XControl> control(dialog_, UNO_QUERY_THROW);
        const Reference<css::awt::XToolkit> toolkit(css::awt::Toolkit::create(context_), UNO_QUERY_THROW);
        control->createPeer(toolkit, parent);
        CentreOver(dialog_, parent);
        for (Control* each : form_.Controls()) Listen(*each);
        RefreshAll();
        const auto unloaded = form_.Unloaded;
        form_.Unloaded = [this, unloaded](Form& form) {
            if (unloaded) unloaded(form);
            Reference<css::awt::XDialog>(dialog_, UNO_QUERY_THROW)->endExecute();
        };
        form_.PropertyChanged = [this](Form& form) { Set(model_, "Title", Any(Utf16(form.Caption()))); };
        const Reference<css::awt::XExtendedToolkit> keys(toolkit, UNO_QUERY);
        const Reference<css::awt::XKeyHandler> preview(new KeyPreview([this](const css::awt::KeyEvent& key) { return Key(key); }));
        if (keys.is()) AddKeyHandler(keys, preview);
        const Reference<css::awt::XDialog> dialog(dialog_, UNO_QUERY_THROW);
        (void)dialog->execute();
        if (keys.is()) RemoveKeyHandler(keys, preview);
        // The window system's close ends the dialog; the form closes as it does when the person closes it.
        if (form_.IsShown()) form_.UserClose();
        if (form_.IsShown()) form_.Unload();
        form_.Unloaded = unloaded;
        form_.PropertyChanged = nullptr;
        for (Control* each : form_.Controls()) each->PropertyChanged = nullptr;
        Reference<css::lang::XComponent>(dialog_, UNO_QUERY_THROW)->dispose();
    }

private:
    // Models differ in what they hold (the grid has no EnableVisible): a property a model lacks is left out.
    static void Set(const Reference<css::uno::XInterface>& model, const char* name, const Any& value) {
        const Reference<css::beans::XPropertySet> properties(model, UNO_QUERY);
        const OUString property = OUString::createFromAscii(name);
        // A value set again is told to the control again, which puts an edit's cursor back at its start.
        if (properties.is() && properties->getPropertySetInfo()->hasPropertyByName(property) &&
            properties->getPropertyValue(property) != value)
            properties->setPropertyValue(property, value);
    }

    static const char* ModelService(const Control& control) {
        return VisitControl(control, Overloaded{
            [](const Label&) { return "com.sun.star.awt.UnoControlFixedTextModel"; },
            [](const CommandButton&) { return "com.sun.star.awt.UnoControlButtonModel"; },
            [](const TextBox&) { return "com.sun.star.awt.UnoControlEditModel"; },
            [](const ComboBox&) { return "com.sun.star.awt.UnoControlListBoxModel"; },
            // The design's scroll bars are as small as a pair of arrows beside an edit, which is what a spin
            // button draws; a toolkit scroll bar that small shows no arrows at all.
            [](const VScrollBar&) { return "com.sun.star.awt.UnoControlSpinButtonModel"; },
            [](const DatePicker& picker) {
                return DayOnly(picker) ? "com.sun.star.awt.UnoControlNumericFieldModel" : "com.sun.star.awt.UnoControlDateFieldModel";
            },
            [](const ZQGrid&) { return "com.sun.star.awt.grid.UnoControlGridModel"; },
            // The workbook controls hold content, not anything a person works with in a dialog.
            [](const ZQS20&) { return ""; },
            [](const ZQSpread120&) { return ""; },
        });
    }

    void AddModel(Control& control) {
        const char* service = ModelService(control);
        if (!*service) return;
        const Reference<css::lang::XMultiServiceFactory> factory(model_, UNO_QUERY_THROW);
        const Reference<css::uno::XInterface> model = factory->createInstance(OUString::createFromAscii(service));
        Set(model, "PositionX", Any(Across(control.Left())));
        Set(model, "PositionY", Any(Down(control.Top())));
        Set(model, "Width", Any(Across(control.Width())));
        Set(model, "Height", Any(Down(control.Height())));
        // Tab goes through the controls in the order the form made them, as in the other backends.
        Set(model, "TabIndex", Any(static_cast<sal_Int16>(models_.size())));
        VisitControl(control, Overloaded{
            [&](const ComboBox&) { Set(model, "Dropdown", Any(true)); },
            [&](const VScrollBar&) {
                Set(model, "Orientation", Any(sal_Int32(css::awt::ScrollBarOrientation::VERTICAL)));
                Set(model, "Repeat", Any(true));
            },
            [&](const DatePicker& picker) {
                if (DayOnly(picker)) {
                    Set(model, "DecimalAccuracy", Any(sal_Int16(0)));
                    Set(model, "Spin", Any(true));
                    Set(model, "StrictFormat", Any(true));
                    Set(model, "ShowThousandsSeparator", Any(false));
                } else {
                    Set(model, "Dropdown", Any(true));
                }
            },
            [&](const CommandButton& button) { Set(model, "DefaultButton", Any(button.Default())); },
            [&](const ZQGrid&) { PrepareGridModel(context_, model); },
            [&](const auto&) {},
        });
        Reference<css::container::XNameContainer>(model_, UNO_QUERY_THROW)->insertByName(Utf16(control.Name()), Any(model));
        models_.push_back({&control, model});
        Show(control, model);
    }

    Reference<css::awt::XControl> ControlOf(const Control& control) const {
        const Reference<css::awt::XControlContainer> container(dialog_, UNO_QUERY);
        return container.is() ? container->getControl(Utf16(control.Name())) : Reference<css::awt::XControl>();
    }

    // The control's state as the dialog shows it.
    void Show(const Control& control, const Reference<css::uno::XInterface>& model) {
        syncing_ = true;
        Set(model, "Enabled", Any(control.Enabled()));
        Set(model, "EnableVisible", Any(control.Visible()));
        if (!control.ToolTipText().empty()) Set(model, "HelpText", Any(Utf16(control.ToolTipText())));
        VisitControl(control, Overloaded{
            [&](const Label& label) {
                Set(model, "Label", Any(Utf16(ToolkitCaption(label.Caption()))));
                // The forms mark their own access keys; the toolkit would give every label one more, in
                // brackets after its text, which the design's sizes do not hold.
                Set(model, "NoLabel", Any(true));
            },
            [&](const CommandButton& button) { Set(model, "Label", Any(Utf16(ToolkitCaption(button.Caption())))); },
            [&](const TextBox& box) {
                // The edit tells its listeners before its model has the new text; setting the text again
                // would put the cursor back at the start, so what the edit shows is what is compared.
                const Reference<css::awt::XTextComponent> edit(ControlOf(box), UNO_QUERY);
                OUString shown;
                if (edit.is() && Reference<css::awt::XControl>(edit, UNO_QUERY_THROW)->getPeer().is())
                    shown = edit->getText();
                else
                    Reference<css::beans::XPropertySet>(model, UNO_QUERY_THROW)->getPropertyValue("Text") >>= shown;
                if (Utf8(shown) != box.Text()) Set(model, "Text", Any(Utf16(box.Text())));
                Set(model, "MaxTextLen", Any(static_cast<sal_Int16>(box.MaxLength())));
            },
            [&](const ComboBox& combo) {
                std::vector<OUString> items;
                for (int32_t i = 0; i < combo.ListCount(); ++i) items.push_back(Utf16(combo.List(i)));
                Set(model, "StringItemList", Any(Sequence<OUString>(items.data(), static_cast<sal_Int32>(items.size()))));
                Set(model, "SelectedItems", Any(combo.ListIndex() >= 0 ? SequenceOf({static_cast<sal_Int16>(combo.ListIndex())})
                                                                       : Sequence<sal_Int16>()));
            },
            [&](const VScrollBar& bar) {
                Set(model, "SpinValueMin", Any(sal_Int32(bar.Min())));
                Set(model, "SpinValueMax", Any(sal_Int32(bar.Max())));
                Set(model, "SpinValue", Any(sal_Int32(bar.Value())));
            },
            [&](const DatePicker& picker) {
                if (DayOnly(picker)) {
                    const CivilDate low = picker.MinDate().Civil(), high = picker.MaxDate().Civil(), now = picker.Value().Civil();
                    const bool sameMonth = low.year == high.year && low.month == high.month;
                    Set(model, "ValueMin", Any(double(sameMonth ? low.day : 1)));
                    Set(model, "ValueMax", Any(double(sameMonth ? high.day : 31)));
                    Set(model, "Value", Any(double(now.day)));
                    return;
                }
                Set(model, "DateMin", Any(UnoDate(picker.MinDate())));
                Set(model, "DateMax", Any(UnoDate(picker.MaxDate())));
                Set(model, "Date", Any(UnoDate(picker.Value())));
            },
            [&](const ZQGrid& grid) { ShowGrid(grid, model, ControlOf(grid)); },
            [&](const auto&) {},
        });
        syncing_ = false;
    }

    void RefreshAll() {
        for (const auto& [control, model] : models_) Show(*control, model);
    }

    // What the person does goes through the control's user-input face; the form's answer shows at once.
    // What a handler shows meanwhile (a message box) is worked by the person as it is, keys included.
    void Deliver(const std::function<void()>& act) {
        if (syncing_ || handling_ || !form_.IsShown()) return;
        handling_ = true;
        // A handler's failure stays here, not in the toolkit's event loop, which cannot carry it: the person
        // is told, and the dialog goes on.
        try {
            act();
        } catch (const ComError& error) {
            CurrentUi().ReportError(error);
        } catch (const std::exception& error) {
            CurrentUi().ReportError(ComError(kInternalError, error.what()));
        }
        handling_ = false;
        if (form_.IsShown()) RefreshAll();
    }

    bool Key(const css::awt::KeyEvent& key) {
        if (handling_ || !form_.IsShown()) return false;
        const auto code = AutomationKey(key.KeyCode);
        if (!code) return false;
        Deliver([&] { form_.UserKeyDown(*code, ShiftOf(key.Modifiers)); });
        return *code == kKeyReturn || *code == kKeyEscape;
    }

    void Listen(Control& control) {
        const auto model = std::find_if(models_.begin(), models_.end(), [&](const auto& m) { return m.first == &control; });
        if (model == models_.end()) return;
        const Reference<css::uno::XInterface> shown = model->second;
        // What the form changes while it answers the person shows once it has answered: the steps between
        // (an edit's text taken back to what it shares with the typed one) would reach the control as input.
        control.PropertyChanged = [this, shown](Control& changed) {
            if (!syncing_ && !handling_) Show(changed, shown);
        };
        const Reference<css::awt::XControl> peer = ControlOf(control);
        if (!peer.is()) return;
        VisitControl(control, Overloaded{
            [&](CommandButton& button) {
                Reference<css::awt::XButton>(peer, UNO_QUERY_THROW)->addActionListener(new Events(Guarded([this, &button] {
                    Deliver([&button] { button.UserClick(); });
                })));
            },
            [&](TextBox& box) {
                const Reference<css::awt::XTextComponent> text(peer, UNO_QUERY_THROW);
                text->addTextListener(new Events(Guarded([this, &box, text] {
                    Deliver([&box, text] { TypeInto(box, Utf8(text->getText())); });
                })));
            },
            [&](ComboBox& combo) {
                const Reference<css::awt::XListBox> list(peer, UNO_QUERY_THROW);
                list->addItemListener(new Events(Guarded([this, &combo, list] {
                    Deliver([&combo, list] { combo.UserSelect(list->getSelectedItemPos()); });
                })));
            },
            [&](VScrollBar& bar) {
                const Reference<css::awt::XSpinValue> spin(peer, UNO_QUERY_THROW);
                spin->addAdjustmentListener(new Events(Guarded([this, &bar, spin] {
                    Deliver([&bar, spin] { bar.UserScroll(spin->getValue() - bar.Value()); });
                })));
            },
            [&](DatePicker& picker) {
                const Reference<css::awt::XTextComponent> text(peer, UNO_QUERY_THROW);
                if (DayOnly(picker)) {
                    const Reference<css::awt::XNumericField> day(peer, UNO_QUERY_THROW);
                    text->addTextListener(new Events(Guarded([this, &picker, day] {
                        Deliver([&picker, day] {
                            const CivilDate now = picker.Value().Civil();
                            const Date wanted = Date::FromCivil(now.year, now.month, static_cast<int>(day->getValue()));
                            if (wanted.Civil().month == now.month && wanted != picker.Value()) picker.UserSetValue(wanted);
                        });
                    })));
                    return;
                }
                const Reference<css::beans::XPropertySet> properties(shown, UNO_QUERY_THROW);
                text->addTextListener(new Events(Guarded([this, &picker, properties] {
                    Deliver([&picker, properties] {
                        css::util::Date date;
                        if ((properties->getPropertyValue("Date") >>= date) && date.Year > 0)
                            picker.UserSetValue(Date::FromCivil(date.Year, date.Month, date.Day));
                    });
                })));
            },
            [&](ZQGrid& grid) {
                ListenToGrid(grid, peer, [this, alive = alive_](const std::function<void()>& act) {
                    if (*alive) Deliver(act);
                });
            },
            [&](auto&) {},
        });
    }

    // The toolkit tells some events late (a button's click after its access key, once the dialog has
    // ended): what the dialog's listeners do is dropped once the dialog is gone.
    std::function<void()> Guarded(std::function<void()> happened) const {
        return [alive = alive_, happened = std::move(happened)] {
            if (*alive) happened();
        };
    }

    // The edit's new text as typing: backspaces down to what both share, then the rest typed, so that the
    // control's key filter sees every character.
    static void TypeInto(TextBox& box, const std::string& wanted) {
        std::u32string now = Code(box.Text()), target = Code(wanted);
        size_t same = 0;
        while (same < now.size() && same < target.size() && now[same] == target[same]) ++same;
        for (size_t i = same; i < now.size(); ++i) box.UserType(U'\b');
        for (size_t i = same; i < target.size(); ++i) box.UserType(target[i]);
    }

    static std::u32string Code(const std::string& text) {
        std::u32string points;
        const OUString utf16 = Utf16(text);
        for (sal_Int32 i = 0; i < utf16.getLength();) points.push_back(static_cast<char32_t>(utf16.iterateCodePoints(&i)));
        return points;
    }

    Reference<css::uno::XComponentContext> context_;
    Form& form_;
    Reference<css::uno::XInterface> model_, dialog_;
    std::vector<std::pair<Control*, Reference<css::uno::XInterface>>> models_;
    bool syncing_ = false;
    bool handling_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

void RunFormDialog(const Reference<css::uno::XComponentContext>& context, const Reference<css::awt::XWindowPeer>& parent,
                   Form& form) {
    FormDialog dialog(context, form);
    dialog.Run(parent);
}

std::optional<UnoUi::Credentials> AskCredentialsDialog(const Reference<css::uno::XComponentContext>& context,
                                                       const Reference<css::awt::XWindowPeer>& parent,
                                                       const UnoUi::CredentialsTexts& texts, const std::string& user) {
    const auto services = context->getServiceManager();
    const Reference<css::uno::XInterface> model =
        services->createInstanceWithContext("com.sun.star.awt.UnoControlDialogModel", context);
    const Reference<css::lang::XMultiServiceFactory> factory(model, UNO_QUERY_THROW);
    const Reference<css::container::XNameContainer> controls(model, UNO_QUERY_THROW);
    const auto set = [](const Reference<css::uno::XInterface>& m, const char* name, const Any& value) {
        Reference<css::beans::XPropertySet>(m, UNO_QUERY_THROW)->setPropertyValue(OUString::createFromAscii(name), value);
    };
    set(model, "Width", Any(sal_Int32(180)));
    set(model, "Height", Any(sal_Int32(70)));
    set(model, "Title", Any(Utf16(texts.caption)));
    const auto add = [&](const char* name, const char* service, sal_Int32 x, sal_Int32 y, sal_Int32 w) {
        const Reference<css::uno::XInterface> m = factory->createInstance(OUString::createFromAscii(service));
        set(m, "PositionX", Any(x));
        set(m, "PositionY", Any(y));
        set(m, "Width", Any(w));
        set(m, "Height", Any(sal_Int32(12)));
        controls->insertByName(OUString::createFromAscii(name), Any(m));
        return m;
    };
    const auto userLabel = add("userLabel", "com.sun.star.awt.UnoControlFixedTextModel", 6, 8, 60);
    set(userLabel, "Label", Any(Utf16(ToolkitCaption(texts.userLabel))));
    set(userLabel, "NoLabel", Any(true));
    set(add("user", "com.sun.star.awt.UnoControlEditModel", 70, 6, 104), "Text", Any(Utf16(user)));
    const auto passwordLabel = add("passwordLabel", "com.sun.star.awt.UnoControlFixedTextModel", 6, 26, 60);
    set(passwordLabel, "Label", Any(Utf16(ToolkitCaption(texts.passwordLabel))));
    set(passwordLabel, "NoLabel", Any(true));
    set(add("password", "com.sun.star.awt.UnoControlEditModel", 70, 24, 104), "EchoChar", Any(sal_Int16('*')));
    const auto ok = add("ok", "com.sun.star.awt.UnoControlButtonModel", 70, 48, 50);
    set(ok, "Label", Any(Utf16(ToolkitCaption(texts.ok))));
    set(ok, "PushButtonType", Any(sal_Int16(1)));  // OK
    set(ok, "DefaultButton", Any(true));
    const auto cancel = add("cancel", "com.sun.star.awt.UnoControlButtonModel", 124, 48, 50);
    set(cancel, "Label", Any(Utf16(ToolkitCaption(texts.cancel))));
    set(cancel, "PushButtonType", Any(sal_Int16(2)));  // Cancel
    const Reference<css::awt::XControl> dialog(
        services->createInstanceWithContext("com.sun.star.awt.UnoControlDialog", context), UNO_QUERY_THROW);
    dialog->setModel(Reference<css::awt::XControlModel>(model, UNO_QUERY_THROW));
    dialog->createPeer(Reference<css::awt::XToolkit>(css::awt::Toolkit::create(context), UNO_QUERY_THROW), parent);
    CentreOver(dialog, parent);
    const Reference<css::awt::XControlContainer> container(dialog, UNO_QUERY_THROW);
    const sal_Int16 answer = Reference<css::awt::XDialog>(dialog, UNO_QUERY_THROW)->execute();
    std::optional<UnoUi::Credentials> credentials;
    if (answer == 1)
        credentials = UnoUi::Credentials{
            Utf8(Reference<css::awt::XTextComponent>(container->getControl("user"), UNO_QUERY_THROW)->getText()),
            Utf8(Reference<css::awt::XTextComponent>(container->getControl("password"), UNO_QUERY_THROW)->getText())};
    Reference<css::lang::XComponent>(dialog, UNO_QUERY_THROW)->dispose();
    return credentials;
}

}  // namespace torvane::ui
