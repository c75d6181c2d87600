#include "calc/menu_commands.h"

#include <com/sun/star/frame/XDispatch.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/lang/XInitialization.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <cppuhelper/implbase4.hxx>
#include <cppuhelper/supportsservice.hxx>

#include "calc/menu_run.h"
#include "calc/uno_text.h"

namespace torvane::calc {
namespace {

using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;

constexpr char kProtocol[] = "org.torvane.calc:";

class MenuCommands : public cppu::WeakImplHelper4<css::frame::XDispatchProvider, css::frame::XDispatch,
                                                 css::lang::XInitialization, css::lang::XServiceInfo> {
public:
    explicit MenuCommands(Reference<css::uno::XComponentContext> context) : context_(std::move(context)) {}

    void SAL_CALL initialize(const Sequence<Any>& arguments) override {
        if (arguments.getLength() > 0) arguments[0] >>= frame_;
    }

    Reference<css::frame::XDispatch> SAL_CALL queryDispatch(const css::util::URL& url, const OUString& /*target*/,
                                                            sal_Int32 /*flags*/) override {
        if (url.Protocol == kProtocol && IsMenuCommand(Utf8(url.Path))) return this;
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
    void SAL_CALL addStatusListener(const Reference<css::frame::XStatusListener>& /*listener*/,
                                    const css::util::URL& /*url*/) override {}
    void SAL_CALL removeStatusListener(const Reference<css::frame::XStatusListener>& /*listener*/,
                                       const css::util::URL& /*url*/) override {}

    OUString SAL_CALL getImplementationName() override { return OUString::createFromAscii(kMenuCommandsName); }
    sal_Bool SAL_CALL supportsService(const OUString& name) override { return cppu::supportsService(this, name); }
    Sequence<OUString> SAL_CALL getSupportedServiceNames() override { return SequenceOf({OUString("com.sun.star.frame.ProtocolHandler")}); }

private:
    Reference<css::uno::XComponentContext> context_;
    Reference<css::frame::XFrame> frame_;
};

}  // namespace

Reference<css::uno::XInterface> MakeMenuCommands(const Reference<css::uno::XComponentContext>& context) {
    return static_cast<cppu::OWeakObject*>(new MenuCommands(context));
}

}  // namespace torvane::calc
