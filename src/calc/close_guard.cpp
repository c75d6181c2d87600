#include "calc/close_guard.h"

#include <mutex>

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/TerminationVetoException.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDispatch.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XModel2.hpp>
#include <com/sun/star/frame/XTerminateListener.hpp>
#include <com/sun/star/frame/XDispatchProviderInterception.hpp>
#include <com/sun/star/frame/XDispatchProviderInterceptor.hpp>
#include <cppuhelper/implbase1.hxx>
#include <cppuhelper/weakref.hxx>

#include "calc/menu_run.h"
#include "calc/uno_text.h"

namespace torvane::calc {
namespace {

using css::uno::Reference;
using css::uno::Sequence;

// The commands by which the office closes a document's window.
bool IsClosing(const css::util::URL& url) {
    return url.Complete == ".uno:CloseDoc" || url.Complete == ".uno:CloseWin" || url.Complete == ".uno:CloseFrame";
}

// Closing one window of a report that has others leaves the report open: only the last window, or closing the
// document itself, closes the report.
bool ClosesReport(const Reference<css::frame::XFrame>& frame, const css::util::URL& url) {
    if (url.Complete == ".uno:CloseDoc") return true;
    const Reference<css::frame::XController> controller = frame->getController();
    const Reference<css::frame::XModel2> model(controller.is() ? controller->getModel() : nullptr, css::uno::UNO_QUERY);
    if (!model.is()) return true;
    const Reference<css::container::XEnumeration> controllers = model->getControllers();
    sal_Int32 windows = 0;
    while (controllers->hasMoreElements() && windows < 2) {
        controllers->nextElement();
        ++windows;
    }
    return windows < 2;
}

// Calc's own close, reached only once the report may close; its state (enabled or not) is Calc's.
class AskingClose : public cppu::WeakImplHelper1<css::frame::XDispatch> {
public:
    AskingClose(Reference<css::uno::XComponentContext> context, css::uno::WeakReference<css::frame::XFrame> frame,
                Reference<css::frame::XDispatch> calc)
        : context_(std::move(context)), frame_(std::move(frame)), calc_(std::move(calc)) {}

    void SAL_CALL dispatch(const css::util::URL& url, const Sequence<css::beans::PropertyValue>& arguments) override {
        const Reference<css::frame::XFrame> frame(frame_);
        if (!frame.is() || !ClosesReport(frame, url) || MayCloseReport(context_, frame)) calc_->dispatch(url, arguments);
    }
    void SAL_CALL addStatusListener(const Reference<css::frame::XStatusListener>& listener,
                                    const css::util::URL& url) override {
        calc_->addStatusListener(listener, url);
    }
    void SAL_CALL removeStatusListener(const Reference<css::frame::XStatusListener>& listener,
                                       const css::util::URL& url) override {
        calc_->removeStatusListener(listener, url);
    }

private:
    Reference<css::uno::XComponentContext> context_;
    css::uno::WeakReference<css::frame::XFrame> frame_;
    Reference<css::frame::XDispatch> calc_;
};

class CloseGuard : public cppu::WeakImplHelper1<css::frame::XDispatchProviderInterceptor> {
public:
    CloseGuard(Reference<css::uno::XComponentContext> context, const Reference<css::frame::XFrame>& frame)
        : context_(std::move(context)), frame_(frame) {}

    Reference<css::frame::XDispatch> SAL_CALL queryDispatch(const css::util::URL& url, const OUString& target,
                                                            sal_Int32 flags) override {
        const Reference<css::frame::XDispatchProvider> slave = Slave();
        if (!slave.is()) return {};
        Reference<css::frame::XDispatch> calc = slave->queryDispatch(url, target, flags);
        if (!calc.is() || !IsClosing(url)) return calc;
        return new AskingClose(context_, frame_, calc);
    }
    Sequence<Reference<css::frame::XDispatch>> SAL_CALL queryDispatches(
        const Sequence<css::frame::DispatchDescriptor>& requests) override {
        Sequence<Reference<css::frame::XDispatch>> dispatches(requests.getLength());
        auto* out = dispatches.getArray();
        for (sal_Int32 i = 0; i < requests.getLength(); ++i)
            out[i] = queryDispatch(requests[i].FeatureURL, requests[i].FrameName, requests[i].SearchFlags);
        return dispatches;
    }

    Reference<css::frame::XDispatchProvider> SAL_CALL getSlaveDispatchProvider() override { return Slave(); }
    void SAL_CALL setSlaveDispatchProvider(const Reference<css::frame::XDispatchProvider>& slave) override {
        const std::lock_guard lock(guard_);
        slave_ = slave;
    }
    Reference<css::frame::XDispatchProvider> SAL_CALL getMasterDispatchProvider() override {
        const std::lock_guard lock(guard_);
        return master_;
    }
    void SAL_CALL setMasterDispatchProvider(const Reference<css::frame::XDispatchProvider>& master) override {
        const std::lock_guard lock(guard_);
        master_ = master;
    }

private:
    Reference<css::frame::XDispatchProvider> Slave() {
        const std::lock_guard lock(guard_);
        return slave_;
    }

    Reference<css::uno::XComponentContext> context_;
    css::uno::WeakReference<css::frame::XFrame> frame_;
    std::mutex guard_;
    Reference<css::frame::XDispatchProvider> slave_, master_;
};

// The office asks its terminate listeners before it closes any window.
class AskingQuit : public cppu::WeakImplHelper1<css::frame::XTerminateListener> {
public:
    explicit AskingQuit(Reference<css::uno::XComponentContext> context) : context_(std::move(context)) {}

    void SAL_CALL queryTermination(const css::lang::EventObject& /*event*/) override {
        const Reference<css::container::XEnumeration> components =
            css::frame::Desktop::create(context_)->getComponents()->createEnumeration();
        while (components->hasMoreElements()) {
            const Reference<css::frame::XModel> model(components->nextElement(), css::uno::UNO_QUERY);
            if (!IsWorkspaceReport(model)) continue;
            const Reference<css::frame::XController> controller = model->getCurrentController();
            const Reference<css::frame::XFrame> frame = controller.is() ? controller->getFrame() : nullptr;
            if (frame.is() && !MayCloseReport(context_, frame))
                throw css::frame::TerminationVetoException(OUString(), static_cast<cppu::OWeakObject*>(this));
        }
    }
    void SAL_CALL notifyTermination(const css::lang::EventObject& /*event*/) override {}
    void SAL_CALL disposing(const css::lang::EventObject& /*event*/) override {}

private:
    Reference<css::uno::XComponentContext> context_;
};

}  // namespace

void GuardQuitting(const Reference<css::uno::XComponentContext>& context) noexcept {
    static std::once_flag guarded;
    try {
        std::call_once(guarded, [&context] { css::frame::Desktop::create(context)->addTerminateListener(new AskingQuit(context)); });
    } catch (const css::uno::Exception&) {
        // Quitting closes the reports as Calc closes them, with Calc's own question.
    }
}

void GuardClosing(const Reference<css::uno::XComponentContext>& context, const Reference<css::frame::XFrame>& frame) noexcept {
    try {
        const Reference<css::frame::XDispatchProviderInterception> interception(frame, css::uno::UNO_QUERY);
        if (interception.is()) interception->registerDispatchProviderInterceptor(new CloseGuard(context, frame));
    } catch (const css::uno::Exception&) {
        // The window closes as Calc closes it, with Calc's own question.
    }
}

}  // namespace torvane::calc
