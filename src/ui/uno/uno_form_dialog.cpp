#include "ui/uno/uno_form_dialog.h"

#include <functional>
#include <memory>
#include <vector>

#include <com/sun/star/awt/AdjustmentEvent.hpp>
#include <com/sun/star/awt/ScrollBarOrientation.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XActionListener.hpp>
#include <com/sun/star/awt/XAdjustmentListener.hpp>
#include <com/sun/star/awt/XButton.hpp>
#include <com/sun/star/awt/XControl.hpp>
#include <com/sun/star/awt/XControlContainer.hpp>
#include <com/sun/star/awt/XControlModel.hpp>
#include <com/sun/star/awt/XDialog.hpp>
#include <com/sun/star/awt/XItemListener.hpp>
#include <com/sun/star/awt/XListBox.hpp>
#include <com/sun/star/awt/XScrollBar.hpp>
#include <com/sun/star/awt/XTextComponent.hpp>
#include <com/sun/star/awt/XTextListener.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/util/Date.hpp>
#include <cppuhelper/implbase4.hxx>

#include "platform/controls/zq_grid.h"
#include "platform/forms/control_visitor.h"
#include "platform/forms/form.h"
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

// The rows of a grid as list lines: the check column as a box, the other columns side by side.
Sequence<OUString> GridLines(const ZQGrid& grid) {
    std::vector<OUString> lines;
    for (int32_t row = 2; row <= grid.Rows(); ++row) {
        std::string line;
        for (int32_t col = 1; col <= grid.Cols(); ++col) {
            if (col == 1 && grid.CellKind(row, 1) == ZQGrid::kCellCheckBox) {
                line += grid.ShownCheck(row) ? "☑" : "☐";
                continue;
            }
            if (!line.empty()) line += "  ";
            line += grid.CellText(row, col);
        }
        lines.push_back(Utf16(line));
    }
    return Sequence<OUString>(lines.data(), static_cast<sal_Int32>(lines.size()));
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

    void Run(const Reference<css::awt::XWindowPeer>& parent) {
        const Reference<css::awt::XControl> control(dialog_, UNO_QUERY_THROW);
        control->createPeer(Reference<css::awt::XToolkit>(css::awt::Toolkit::create(context_), UNO_QUERY_THROW), parent);
        for (Control* each : form_.Controls()) Listen(*each);
        const auto unloaded = form_.Unloaded;
        form_.Unloaded = [this, unloaded](Form& form) {
            if (unloaded) unloaded(form);
            Reference<css::awt::XDialog>(dialog_, UNO_QUERY_THROW)->endExecute();
        };
        form_.PropertyChanged = [this](Form& form) { Set(model_, "Title", Any(Utf16(form.Caption()))); };
        const Reference<css::awt::XDialog> dialog(dialog_, UNO_QUERY_THROW);
        (void)dialog->execute();
        // Esc and the close box end the dialog; the form closes as it does when the person closes it.
        if (form_.IsShown()) form_.UserClose();
        if (form_.IsShown()) form_.Unload();
        form_.Unloaded = unloaded;
        form_.PropertyChanged = nullptr;
        for (Control* each : form_.Controls()) each->PropertyChanged = nullptr;
        Reference<css::lang::XComponent>(dialog_, UNO_QUERY_THROW)->dispose();
    }

private:
    static void Set(const Reference<css::uno::XInterface>& model, const char* name, const Any& value) {
        const Reference<css::beans::XPropertySet> properties(model, UNO_QUERY);
        if (properties.is()) properties->setPropertyValue(OUString::createFromAscii(name), value);
    }

    static const char* ModelService(const Control& control) {
        return VisitControl(control, Overloaded{
            [](const Label&) { return "com.sun.star.awt.UnoControlFixedTextModel"; },
            [](const CommandButton&) { return "com.sun.star.awt.UnoControlButtonModel"; },
            [](const TextBox&) { return "com.sun.star.awt.UnoControlEditModel"; },
            [](const ComboBox&) { return "com.sun.star.awt.UnoControlListBoxModel"; },
            [](const VScrollBar&) { return "com.sun.star.awt.UnoControlScrollBarModel"; },
            [](const DatePicker&) { return "com.sun.star.awt.UnoControlDateFieldModel"; },
            [](const ZQGrid&) { return "com.sun.star.awt.UnoControlListBoxModel"; },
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
        VisitControl(control, Overloaded{
            [&](const ComboBox&) { Set(model, "Dropdown", Any(true)); },
            [&](const VScrollBar&) {
                Set(model, "Orientation", Any(sal_Int32(css::awt::ScrollBarOrientation::VERTICAL)));
            },
            [&](const DatePicker&) { Set(model, "Dropdown", Any(true)); },
            [&](const CommandButton& button) { Set(model, "DefaultButton", Any(button.Default())); },
            [&](const auto&) {},
        });
        Reference<css::container::XNameContainer>(model_, UNO_QUERY_THROW)->insertByName(Utf16(control.Name()), Any(model));
        models_.push_back({&control, model});
        Show(control, model);
    }

    // The control's state as the dialog shows it.
    void Show(const Control& control, const Reference<css::uno::XInterface>& model) {
        syncing_ = true;
        Set(model, "Enabled", Any(control.Enabled()));
        Set(model, "EnableVisible", Any(control.Visible()));
        if (!control.ToolTipText().empty()) Set(model, "HelpText", Any(Utf16(control.ToolTipText())));
        VisitControl(control, Overloaded{
            [&](const Label& label) { Set(model, "Label", Any(Utf16(ToolkitCaption(label.Caption())))); },
            [&](const CommandButton& button) { Set(model, "Label", Any(Utf16(ToolkitCaption(button.Caption())))); },
            [&](const TextBox& box) {
                const Reference<css::beans::XPropertySet> properties(model, UNO_QUERY);
                OUString shown;
                properties->getPropertyValue("Text") >>= shown;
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
                Set(model, "ScrollValueMin", Any(sal_Int32(bar.Min())));
                Set(model, "ScrollValueMax", Any(sal_Int32(bar.Max())));
                Set(model, "ScrollValue", Any(sal_Int32(bar.Value())));
            },
            [&](const DatePicker& picker) {
                Set(model, "DateMin", Any(UnoDate(picker.MinDate())));
                Set(model, "DateMax", Any(UnoDate(picker.MaxDate())));
                Set(model, "Date", Any(UnoDate(picker.Value())));
            },
            [&](const ZQGrid& grid) {
                Set(model, "StringItemList", Any(GridLines(grid)));
                const int32_t current = grid.CurrentRow();
                Set(model, "SelectedItems", Any(current >= 2 ? SequenceOf({static_cast<sal_Int16>(current - 2)})
                                                             : Sequence<sal_Int16>()));
            },
            [&](const auto&) {},
        });
        syncing_ = false;
    }

    void RefreshAll() {
        for (const auto& [control, model] : models_) Show(*control, model);
    }

    // What the person does goes through the control's user-input face; the form's answer shows at once.
    void Deliver(const std::function<void()>& act) {
        if (syncing_ || !form_.IsShown()) return;
        act();
        if (form_.IsShown()) RefreshAll();
    }

    void Listen(Control& control) {
        const auto model = std::find_if(models_.begin(), models_.end(), [&](const auto& m) { return m.first == &control; });
        if (model == models_.end()) return;
        const Reference<css::uno::XInterface> shown = model->second;
        control.PropertyChanged = [this, shown](Control& changed) {
            if (!syncing_) Show(changed, shown);
        };
        const Reference<css::awt::XControlContainer> container(dialog_, UNO_QUERY_THROW);
        const Reference<css::awt::XControl> peer = container->getControl(Utf16(control.Name()));
        if (!peer.is()) return;
        VisitControl(control, Overloaded{
            [&](CommandButton& button) {
                Reference<css::awt::XButton>(peer, UNO_QUERY_THROW)->addActionListener(new Events([this, &button] {
                    Deliver([&button] { button.UserClick(); });
                }));
            },
            [&](TextBox& box) {
                const Reference<css::awt::XTextComponent> text(peer, UNO_QUERY_THROW);
                text->addTextListener(new Events([this, &box, text] {
                    Deliver([&box, text] { TypeInto(box, Utf8(text->getText())); });
                }));
            },
            [&](ComboBox& combo) {
                const Reference<css::awt::XListBox> list(peer, UNO_QUERY_THROW);
                list->addItemListener(new Events([this, &combo, list] {
                    Deliver([&combo, list] { combo.UserSelect(list->getSelectedItemPos()); });
                }));
            },
            [&](VScrollBar& bar) {
                const Reference<css::awt::XScrollBar> scroll(peer, UNO_QUERY_THROW);
                scroll->addAdjustmentListener(new Events([this, &bar, scroll] {
                    Deliver([&bar, scroll] { bar.UserScroll(scroll->getValue() - bar.Value()); });
                }));
            },
            [&](DatePicker& picker) {
                const Reference<css::awt::XTextComponent> text(peer, UNO_QUERY_THROW);
                const Reference<css::beans::XPropertySet> properties(shown, UNO_QUERY_THROW);
                text->addTextListener(new Events([this, &picker, properties] {
                    Deliver([&picker, properties] {
                        css::util::Date date;
                        if ((properties->getPropertyValue("Date") >>= date) && date.Year > 0)
                            picker.UserSetValue(Date::FromCivil(date.Year, date.Month, date.Day));
                    });
                }));
            },
            [&](ZQGrid& grid) {
                const Reference<css::awt::XListBox> list(peer, UNO_QUERY_THROW);
                // Choosing a line moves to its row; a double click or Enter turns its check over.
                list->addItemListener(new Events([this, &grid, list] {
                    Deliver([&grid, list] { grid.UserMoveTo(list->getSelectedItemPos() + 2); });
                }));
                list->addActionListener(new Events([this, &grid, list] {
                    Deliver([&grid, list] {
                        const int32_t row = list->getSelectedItemPos() + 2;
                        if (row >= 2 && grid.CellKind(row, 1) == ZQGrid::kCellCheckBox) grid.UserSetCheck(row, !grid.ShownCheck(row));
                    });
                }));
            },
            [&](auto&) {},
        });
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
};

}  // namespace

void RunFormDialog(const Reference<css::uno::XComponentContext>& context, const Reference<css::awt::XWindowPeer>& parent,
                   Form& form) {
    FormDialog dialog(context, form);
    dialog.Run(parent);
}

std::optional<UnoUi::Credentials> AskCredentialsDialog(const Reference<css::uno::XComponentContext>& context,
                                                       const Reference<css::awt::XWindowPeer>& parent,
                                                       const std::string& caption, const std::string& userLabel,
                                                       const std::string& passwordLabel, const std::string& user) {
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
    set(model, "Title", Any(Utf16(caption)));
    const auto add = [&](const char* name, const char* service, sal_Int32 x, sal_Int32 y, sal_Int32 w) {
        const Reference<css::uno::XInterface> m = factory->createInstance(OUString::createFromAscii(service));
        set(m, "PositionX", Any(x));
        set(m, "PositionY", Any(y));
        set(m, "Width", Any(w));
        set(m, "Height", Any(sal_Int32(12)));
        controls->insertByName(OUString::createFromAscii(name), Any(m));
        return m;
    };
    set(add("userLabel", "com.sun.star.awt.UnoControlFixedTextModel", 6, 8, 60), "Label", Any(Utf16(ToolkitCaption(userLabel))));
    set(add("user", "com.sun.star.awt.UnoControlEditModel", 70, 6, 104), "Text", Any(Utf16(user)));
    set(add("passwordLabel", "com.sun.star.awt.UnoControlFixedTextModel", 6, 26, 60), "Label",
        Any(Utf16(ToolkitCaption(passwordLabel))));
    set(add("password", "com.sun.star.awt.UnoControlEditModel", 70, 24, 104), "EchoChar", Any(sal_Int16('*')));
    const auto ok = add("ok", "com.sun.star.awt.UnoControlButtonModel", 70, 48, 50);
    set(ok, "Label", Any(OUString("OK")));
    set(ok, "PushButtonType", Any(sal_Int16(1)));  // OK
    set(ok, "DefaultButton", Any(true));
    const auto cancel = add("cancel", "com.sun.star.awt.UnoControlButtonModel", 124, 48, 50);
    set(cancel, "Label", Any(OUString("Cancel")));
    set(cancel, "PushButtonType", Any(sal_Int16(2)));  // Cancel
    const Reference<css::awt::XControl> dialog(
        services->createInstanceWithContext("com.sun.star.awt.UnoControlDialog", context), UNO_QUERY_THROW);
    dialog->setModel(Reference<css::awt::XControlModel>(model, UNO_QUERY_THROW));
    dialog->createPeer(Reference<css::awt::XToolkit>(css::awt::Toolkit::create(context), UNO_QUERY_THROW), parent);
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
