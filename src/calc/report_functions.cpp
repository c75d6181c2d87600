#include "calc/report_functions.h"

#include <atomic>

#include <com/sun/star/awt/AsyncCallback.hpp>
#include <com/sun/star/awt/XCallback.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XLocalizable.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/lang/XServiceName.hpp>
#include <com/sun/star/sheet/XAddIn.hpp>
#include <cppuhelper/implbase1.hxx>
#include <cppuhelper/implbase4.hxx>
#include <cppuhelper/supportsservice.hxx>
#include <org/torvane/calc/XReportFunctions.hpp>
#include <osl/file.hxx>
#include <rtl/ref.hxx>

#include "calc/answer_cache.h"
#include "calc/function_call.h"
#include "calc/uno_text.h"
#include "host/function_cells.h"

namespace torvane::calc {
namespace {

using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;

// The file behind the calling document, which holds its report properties; empty for a new document.
std::filesystem::path DocumentFile(const Reference<css::beans::XPropertySet>& document) {
    const Reference<css::frame::XModel> model(document, css::uno::UNO_QUERY);
    if (!model.is() || model->getURL().isEmpty()) return {};
    OUString path;
    if (osl::FileBase::getSystemPathFromFileURL(model->getURL(), path) != osl::FileBase::E_None) return {};
    return Utf8(path);
}

// Calc recalculates on the office's own thread in one go, so what is posted to that thread during a
// recalculation runs after its last cell: the kept answers live until then, and the next recalculation asks
// the store again.
class ForgetWhenIdle : public cppu::WeakImplHelper1<css::awt::XCallback> {
public:
    explicit ForgetWhenIdle(const Reference<css::uno::XComponentContext>& context) {
        try {
            if (context.is()) callback_ = css::awt::AsyncCallback::create(context);
        } catch (const css::uno::Exception&) {
            // Without the office's callback nothing is kept: every cell asks the component.
        }
    }

    // True when the answers may be kept: their end is posted already or now.
    bool Arm() {
        if (!callback_.is()) return false;
        if (armed_.exchange(true)) return true;
        try {
            callback_->addCallback(this, Any());
            return true;
        } catch (const css::uno::Exception&) {
            armed_ = false;
            return false;
        }
    }

    void SAL_CALL notify(const Any& /*data*/) override {
        ForgetAnswers();
        armed_ = false;
    }

private:
    Reference<css::awt::XRequestCallback> callback_;
    std::atomic<bool> armed_ = false;
};

Any Call(std::string_view function, const Reference<css::beans::XPropertySet>& document, const Sequence<Any>& arguments,
         ForgetWhenIdle& forget) {
    std::vector<Variant> args;
    args.reserve(static_cast<size_t>(arguments.getLength()));
    for (const Any& argument : arguments) args.push_back(ToVariant(argument));
    const bool keep = forget.Arm();
    return ToAny(CallReportFunction(function, std::move(args), DocumentFile(document), keep));
}

bool IsOurs(const OUString& name) { return name == "CS_REF_F" || name == "ITEM"; }

class ReportFunctions
    : public cppu::WeakImplHelper4<org::torvane::calc::XReportFunctions, css::sheet::XAddIn, css::lang::XServiceName,
                                  css::lang::XServiceInfo> {
public:
    explicit ReportFunctions(const Reference<css::uno::XComponentContext>& context)
        : forget_(new ForgetWhenIdle(context)) {}

    Any SAL_CALL CS_REF_F(const Reference<css::beans::XPropertySet>& document, const Sequence<Any>& arguments) override {
        return Call(host::kCsRefF, document, arguments, *forget_);
    }
    Any SAL_CALL ITEM(const Reference<css::beans::XPropertySet>& document, const Sequence<Any>& arguments) override {
        return Call(host::kItem, document, arguments, *forget_);
    }

    // The names are the component's own in every language, as the workbooks write them.
    OUString SAL_CALL getProgrammaticFuntionName(const OUString& displayName) override {
        const OUString upper = displayName.toAsciiUpperCase();
        return IsOurs(upper) ? upper : OUString();
    }
    OUString SAL_CALL getDisplayFunctionName(const OUString& name) override { return IsOurs(name) ? name : OUString(); }
    OUString SAL_CALL getFunctionDescription(const OUString& name) override {
        if (name == "CS_REF_F") return Utf16("CS_REF_F(template; currency; cell; …)");
        if (name == "ITEM") return Utf16("ITEM(item; currency; …)");
        return {};
    }
    OUString SAL_CALL getDisplayArgumentName(const OUString& name, sal_Int32 /*argument*/) override {
        return IsOurs(name) ? Utf16("…") : OUString();
    }
    OUString SAL_CALL getArgumentDescription(const OUString& name, sal_Int32 argument) override {
        return getDisplayArgumentName(name, argument);
    }
    OUString SAL_CALL getProgrammaticCategoryName(const OUString& /*name*/) override { return OUString("Add-In"); }
    OUString SAL_CALL getDisplayCategoryName(const OUString& /*name*/) override { return OUString("Add-In"); }

    OUString SAL_CALL getServiceName() override { return OUString::createFromAscii(kReportFunctionsName); }
    OUString SAL_CALL getImplementationName() override { return OUString::createFromAscii(kReportFunctionsName); }
    sal_Bool SAL_CALL supportsService(const OUString& name) override { return cppu::supportsService(this, name); }
    Sequence<OUString> SAL_CALL getSupportedServiceNames() override {
        return SequenceOf({OUString::createFromAscii(kReportFunctionsName), OUString("com.sun.star.sheet.AddIn")});
    }

    void SAL_CALL setLocale(const css::lang::Locale& locale) override { locale_ = locale; }
    css::lang::Locale SAL_CALL getLocale() override { return locale_; }

private:
    css::lang::Locale locale_;
    rtl::Reference<ForgetWhenIdle> forget_;
};

}  // namespace

Reference<css::uno::XInterface> MakeReportFunctions(const Reference<css::uno::XComponentContext>& context) {
    return static_cast<cppu::OWeakObject*>(new ReportFunctions(context));
}

}  // namespace torvane::calc
