#include "calc/menu_captions.h"

#include <array>
#include <utility>

#include <com/sun/star/awt/AsyncCallback.hpp>
#include <com/sun/star/awt/XCallback.hpp>
#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNameReplace.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XLayoutManager.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/util/XChangesBatch.hpp>
#include <cppuhelper/implbase1.hxx>

#include "calc/calc_host.h"
#include "calc/uno_text.h"
#include "host/host_text.h"

namespace torvane::calc {
namespace {

using css::uno::Any;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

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

constexpr std::string_view kProtocol = "org.torvane.calc:";
constexpr char kMenuBar[] = "private:resource/menubar/menubar";

// A toolbar button has no access key: "填报(~F)" is "填报" there, "~Fill" is "Fill".
std::string WithoutAccessKey(std::string caption) {
    if (const auto open = caption.rfind("(~"); open != std::string::npos && caption.ends_with(")")) caption.erase(open);
    std::erase(caption, '~');
    return caption;
}

// Sets the node's Title; true when it changed.
bool SetTitle(const Reference<css::uno::XInterface>& node, const std::string& title) {
    const Reference<css::beans::XPropertySet> properties(node, UNO_QUERY);
    const Reference<css::container::XNameReplace> replace(node, UNO_QUERY);
    if (!properties.is() || !replace.is()) return false;
    OUString now;
    properties->getPropertyValue("Title") >>= now;
    const OUString wanted = Utf16(title);
    if (now == wanted) return false;
    replace->replaceByName("Title", Any(wanted));
    return true;
}

// The entries of a menu or toolbar node, each titled by the caption of its command.
bool SetEntryTitles(const Reference<css::container::XNameAccess>& entries, bool toolbar) {
    bool changed = false;
    for (const OUString& name : entries->getElementNames()) {
        const Reference<css::beans::XPropertySet> entry(entries->getByName(name), UNO_QUERY);
        if (!entry.is()) continue;
        OUString url;
        entry->getPropertyValue("URL") >>= url;
        const std::string command = Utf8(url);
        if (!command.starts_with(kProtocol)) continue;
        const auto caption = MenuCaption(std::string_view(command).substr(kProtocol.size()));
        if (caption) changed = SetTitle(entry, toolbar ? WithoutAccessKey(*caption) : *caption) || changed;
    }
    return changed;
}

Reference<css::uno::XInterface> Node(const Reference<css::container::XNameAccess>& parent, const char* name) {
    if (!parent.is() || !parent->hasByName(OUString::createFromAscii(name))) return {};
    return Reference<css::uno::XInterface>(parent->getByName(OUString::createFromAscii(name)), UNO_QUERY);
}

// The captions into the add-on configuration, for the office's language; true when any changed.
bool WriteCaptions(const Reference<css::uno::XComponentContext>& context) {
    const Reference<css::lang::XMultiServiceFactory> provider = css::configuration::theDefaultProvider::get(context);
    css::beans::NamedValue path("nodepath", Any(OUString("/org.openoffice.Office.Addons/AddonUI")));
    const Reference<css::container::XNameAccess> addons(
        provider->createInstanceWithArguments("com.sun.star.configuration.ConfigurationUpdateAccess", SequenceOf({Any(path)})),
        UNO_QUERY);
    if (!addons.is()) return false;
    bool changed = false;
    const Reference<css::container::XNameAccess> menus(Node(addons, "OfficeMenuBar"), UNO_QUERY);
    const Reference<css::container::XNameAccess> menu(Node(menus, "org.torvane.calc.menu"), UNO_QUERY);
    if (menu.is()) {
        changed = SetTitle(menu, MenuTitle()) || changed;
        const Reference<css::container::XNameAccess> entries(Node(menu, "Submenu"), UNO_QUERY);
        if (entries.is()) changed = SetEntryTitles(entries, false) || changed;
    }
    const Reference<css::container::XNameAccess> toolbars(Node(addons, "OfficeToolBar"), UNO_QUERY);
    const Reference<css::container::XNameAccess> toolbar(Node(toolbars, "org.torvane.calc.toolbar"), UNO_QUERY);
    if (toolbar.is()) changed = SetEntryTitles(toolbar, true) || changed;
    if (changed) Reference<css::util::XChangesBatch>(addons, UNO_QUERY_THROW)->commitChanges();
    return changed;
}

// Every window that shows a menu bar builds it again from the configuration. A window's add-on toolbar keeps
// the captions it was made with (the office reads them once per window, built again or not): new windows show
// the new ones.
void RebuildMenus(const Reference<css::uno::XComponentContext>& context) {
    const Reference<css::container::XIndexAccess> frames(css::frame::Desktop::create(context)->getFrames(), UNO_QUERY);
    for (sal_Int32 i = 0; frames.is() && i < frames->getCount(); ++i) {
        const Reference<css::beans::XPropertySet> frame(frames->getByIndex(i), UNO_QUERY);
        Reference<css::frame::XLayoutManager> layout;
        if (frame.is()) frame->getPropertyValue("LayoutManager") >>= layout;
        if (!layout.is()) continue;  // a window without menus, as every window of a headless office
        const OUString menuBar = OUString::createFromAscii(kMenuBar);
        if (!layout->getElement(menuBar).is()) continue;
        layout->destroyElement(menuBar);
        layout->createElement(menuBar);
    }
}

// The menu bars are built again once the office is idle: a window that is being made when the captions
// change gets its menu bar first.
class RebuildWhenIdle : public cppu::WeakImplHelper1<css::awt::XCallback> {
public:
    explicit RebuildWhenIdle(Reference<css::uno::XComponentContext> context) : context_(std::move(context)) {}
    void SAL_CALL notify(const Any& /*data*/) override {
        try {
            RebuildMenus(context_);
        } catch (const css::uno::Exception&) {
            // The windows keep the captions they have; new ones get the new.
        }
    }

private:
    Reference<css::uno::XComponentContext> context_;
};

}  // namespace

std::string MenuTitle() { return host::HostText("上报报表"); }

std::optional<std::string> MenuCaption(std::string_view command) {
    for (const auto& [name, caption] : kCaptions)
        if (name == command) return caption();
    return std::nullopt;
}

void ShowMenuCaptions(const Reference<css::uno::XComponentContext>& context) noexcept {
    try {
        PrepareHost();
        (void)PublishPersonLanguage();
        if (!WriteCaptions(context)) return;
        css::awt::AsyncCallback::create(context)->addCallback(new RebuildWhenIdle(context), Any());
    } catch (const std::exception&) {
        // The captions stay as they were: the commands work in any language.
    } catch (const css::uno::Exception&) {
    }
}

}  // namespace torvane::calc
