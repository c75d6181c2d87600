#include "calc/menu_captions.h"

#include <array>
#include <utility>

#include <com/sun/star/awt/XMenu.hpp>
#include <com/sun/star/awt/XPopupMenu.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XLayoutManager.hpp>
#include <com/sun/star/ui/XUIElement.hpp>

#include "calc/calc_host.h"
#include "calc/menu_commands.h"
#include "calc/uno_text.h"
#include "host/host_text.h"

namespace torvane::calc {
namespace {

using css::uno::Reference;
using css::uno::UNO_QUERY;

using Caption = std::string (*)();

// The entries of the menu (the toolbar takes some of them), with their built-in captions.
const std::array<std::pair<std::string_view, Caption>, 13> kCaptions = {{
    {"fill", [] { return host::HostText("填报(~F)"); }},
    {"view", [] { return host::HostText("查看(~V)"); }},
    {"modify-template", [] { return host::HostText("修改模板(~M)"); }},
    {"save", [] { return host::HostText("保存(~S)"); }},
    {"audit", [] { return host::HostText("表内审核(~A)"); }},
    {"outside-audit", [] { return host::HostText("表间审核(~O)"); }},
    {"check", [] { return host::HostText("上报前检查(~C)"); }},
    {"hand-in", [] { return host::HostText("上报(~H)"); }},
    {"receive", [] { return host::HostText("接收模板(~R)"); }},
    {"delete-templates", [] { return host::HostText("删除模板(~T)"); }},
    {"delete-data", [] { return host::HostText("删除期间数据(~D)"); }},
    {"login", [] { return host::HostText("登录(~L)"); }},
    {"logout", [] { return host::HostText("注销(~U)"); }},
}};

std::optional<std::string> CommandOf(const OUString& url) {
    const std::string text = Utf8(url);
    if (!text.starts_with(kMenuProtocol)) return std::nullopt;
    return text.substr(kMenuProtocol.size());
}

// The menu bar's own popup of the submission reports: the one that holds the fill command.
bool IsOurPopup(const Reference<css::awt::XMenu>& popup) {
    if (!popup.is()) return false;
    for (sal_Int16 i = 0; i < popup->getItemCount(); ++i)
        if (CommandOf(popup->getCommand(popup->getItemId(i))) == "fill") return true;
    return false;
}

void ShowInMenuBar(const Reference<css::frame::XFrame>& frame) {
    const Reference<css::beans::XPropertySet> properties(frame, UNO_QUERY);
    if (!properties.is()) return;
    Reference<css::frame::XLayoutManager> layout;
    properties->getPropertyValue("LayoutManager") >>= layout;
    if (!layout.is()) return;
    const Reference<css::ui::XUIElement> element = layout->getElement("private:resource/menubar/menubar");
    const Reference<css::awt::XMenu> bar(element.is() ? element->getRealInterface() : nullptr, UNO_QUERY);
    if (!bar.is()) return;  // a hidden window has no menu bar
    for (sal_Int16 i = 0; i < bar->getItemCount(); ++i) {
        const sal_Int16 id = bar->getItemId(i);
        const Reference<css::awt::XMenu> popup(bar->getPopupMenu(id), UNO_QUERY);
        if (!IsOurPopup(popup)) continue;
        bar->setItemText(id, Utf16(MenuTitle()));
        for (sal_Int16 j = 0; j < popup->getItemCount(); ++j) {
            const sal_Int16 entry = popup->getItemId(j);
            const auto command = CommandOf(popup->getCommand(entry));
            if (const auto caption = command ? MenuCaption(*command) : std::nullopt)
                popup->setItemText(entry, Utf16(*caption));
        }
    }
}

}  // namespace

std::string MenuTitle() { return host::HostText("上报报表"); }

std::optional<std::string> MenuCaption(std::string_view command) {
    for (const auto& [name, caption] : kCaptions)
        if (name == command) return caption();
    return std::nullopt;
}

void ShowMenuCaptions(const Reference<css::frame::XFrame>& frame) noexcept {
    try {
        PrepareHost();
        (void)PublishPersonLanguage();
        ShowInMenuBar(frame);
        TellMenuCaptions();
    } catch (const std::exception&) {
        // The captions stay as they were: the commands work in any language.
    } catch (const css::uno::Exception&) {
    }
}

void ShowMenuCaptions(const Reference<css::uno::XComponentContext>& context) noexcept {
    try {
        PrepareHost();
        (void)PublishPersonLanguage();
        const Reference<css::container::XIndexAccess> frames(css::frame::Desktop::create(context)->getFrames(), UNO_QUERY);
        for (sal_Int32 i = 0; frames.is() && i < frames->getCount(); ++i)
            ShowInMenuBar(Reference<css::frame::XFrame>(frames->getByIndex(i), UNO_QUERY));
        TellMenuCaptions();
    } catch (const std::exception&) {
        // As above.
    } catch (const css::uno::Exception&) {
    }
}

}  // namespace torvane::calc
