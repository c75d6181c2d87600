#include "calc/menu_commands.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include <com/sun/star/frame/FeatureStateEvent.hpp>
#include <com/sun/star/frame/XDispatch.hpp>
#include <com/sun/star/frame/XStatusListener.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/lang/XInitialization.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <cppuhelper/implbase4.hxx>
#include <cppuhelper/supportsservice.hxx>

#include "calc/calc_host.h"
#include "calc/menu_captions.h"
#include "calc/menu_run.h"
#include "calc/uno_text.h"

namespace torvane::calc {
namespace {

using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;

// Who listens to which command's state, across the frames' handlers, so that a login in one window
// changes the captions in all of them.
struct Listening {
    Reference<css::frame::XStatusListener> listener;
    css::util::URL url;
    Reference<css::frame::XDispatch> source;
};

std::mutex listenersGuard;
std::vector<Listening>& Listeners() {
    static std::vector<Listening> listeners;
    return listeners;
}

void Tell(const Listening& listening) {
    css::frame::FeatureStateEvent event;
    event.Source = listening.source;
    event.FeatureURL = listening.url;
    event.IsEnabled = true;
    event.Requery = false;
    if (const auto caption = MenuCaption(Utf8(listening.url.Path))) event.State <<= Utf16(*caption);
    listening.listener->statusChanged(event);
}

bool SameListening(const Listening& a, const Reference<css::frame::XStatusListener>& listener, const css::util::URL& url) {
    return a.listener == listener && a.url.Complete == url.Complete;
}

class MenuCommands : public cppu::WeakImplHelper4<css::frame::XDispatchProvider, css::frame::XDispatch,
                                                 css::lang::XInitialization, css::lang::XServiceInfo> {
public:
    explicit MenuCommands(Reference<css::uno::XComponentContext> context) : context_(std::move(context)) {}

    void SAL_CALL initialize(const Sequence<Any>& arguments) override {
        if (arguments.getLength() > 0) arguments[0] >>= frame_;
    }

    Reference<css::frame::XDispatch> SAL_CALL queryDispatch(const css::util::URL& url, const OUString& /*target*/,
                                                            sal_Int32 /*flags*/) override {
        if (Utf8(url.Protocol) == kMenuProtocol && IsMenuCommand(Utf8(url.Path))) return this;
        return {};
    }
    Sequence<Reference<css::frame::XDispatch>> SAL_CALL queryDispatches(
        const Sequence<css::frame::DispatchDescriptor>& requests) override {
        Sequence<Reference<css::frame::XDispatch>> dispatches(requests.getLength());
        auto* out = dispatches.getArray();
        for (sal_Int32 i = 0; i < requests.getLength(); ++i)
            out[i] = queryDispatch(requests[i].FeatureURL, requests[i].FrameName, requests[i].SearchFlags);
        return dispatches;
    }

    void SAL_CALL dispatch(const css::util::URL& url, const Sequence<css::beans::PropertyValue>& /*arguments*/) override {
        RunMenuCommand(context_, frame_, Utf8(url.Path));
    }
    void SAL_CALL addStatusListener(const Reference<css::frame::XStatusListener>& listener,
                                    const css::util::URL& url) override {
        if (!listener.is()) return;
        const Listening listening{listener, url, this};
        {
            const std::lock_guard lock(listenersGuard);
            Listeners().push_back(listening);
        }
        try {
            PrepareHost();
            (void)PublishPersonLanguage();
        } catch (const std::exception&) {
            // The caption comes in the built-in language.
        }
        Tell(listening);
    }
    void SAL_CALL removeStatusListener(const Reference<css::frame::XStatusListener>& listener,
                                       const css::util::URL& url) override {
        const std::lock_guard lock(listenersGuard);
        std::erase_if(Listeners(), [&](const Listening& l) { return SameListening(l, listener, url); });
    }

    OUString SAL_CALL getImplementationName() override { return OUString::createFromAscii(kMenuCommandsName); }
    sal_Bool SAL_CALL supportsService(const OUString& name) override { return cppu::supportsService(this, name); }
    Sequence<OUString> SAL_CALL getSupportedServiceNames() override { return SequenceOf({OUString("com.sun.star.frame.ProtocolHandler")}); }

private:
    Reference<css::uno::XComponentContext> context_;
    Reference<css::frame::XFrame> frame_;
};

}  // namespace

void TellMenuCaptions() noexcept {
    std::vector<Listening> listeners;
    {
        const std::lock_guard lock(listenersGuard);
        listeners = Listeners();
    }
    for (const Listening& listening : listeners) {
        try {
            Tell(listening);
        } catch (const css::uno::Exception&) {
            // A listener that is gone (its window closed) hears nothing more.
            const std::lock_guard lock(listenersGuard);
            std::erase_if(Listeners(), [&](const Listening& l) { return SameListening(l, listening.listener, listening.url); });
        }
    }
}

Reference<css::uno::XInterface> MakeMenuCommands(const Reference<css::uno::XComponentContext>& context) {
    return static_cast<cppu::OWeakObject*>(new MenuCommands(context));
}

}  // namespace torvane::calc
