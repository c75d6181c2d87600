// The library's one door for the office: the factories of the add-in, the menu's protocol handler and the
// load job, by implementation name.
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XSingleComponentFactory.hpp>
#include <cppuhelper/factory.hxx>
#include <cppuhelper/implementationentry.hxx>

#include "calc/uno_text.h"
#include "calc/formula_names.h"
#include "calc/menu_commands.h"
#include "calc/report_functions.h"

namespace torvane::calc {
namespace {

using css::uno::Reference;
using css::uno::Sequence;

template <Reference<css::uno::XInterface> (*Make)(const Reference<css::uno::XComponentContext>&)>
Reference<css::uno::XInterface> SAL_CALL Create(const Reference<css::uno::XComponentContext>& context) {
    return Make(context);
}

template <const char* Name>
OUString SAL_CALL ImplementationName() {
    return OUString::createFromAscii(Name);
}

Sequence<OUString> SAL_CALL FunctionServices() {
    return SequenceOf({OUString::createFromAscii(kReportFunctionsName), OUString("com.sun.star.sheet.AddIn")});
}
Sequence<OUString> SAL_CALL MenuServices() { return SequenceOf({OUString("com.sun.star.frame.ProtocolHandler")}); }
Sequence<OUString> SAL_CALL JobServices() { return SequenceOf({OUString("com.sun.star.task.Job")}); }

const cppu::ImplementationEntry kEntries[] = {
    {Create<MakeReportFunctions>, ImplementationName<kReportFunctionsName>, FunctionServices,
     cppu::createSingleComponentFactory, nullptr, 0},
    {Create<MakeMenuCommands>, ImplementationName<kMenuCommandsName>, MenuServices, cppu::createSingleComponentFactory,
     nullptr, 0},
    {Create<MakeFormulaNames>, ImplementationName<kFormulaNamesName>, JobServices, cppu::createSingleComponentFactory,
     nullptr, 0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0},
};

}  // namespace
}  // namespace torvane::calc

extern "C" SAL_DLLPUBLIC_EXPORT void* SAL_CALL component_getFactory(const char* implementationName,
                                                                    void* serviceManager, void* registryKey) {
    return cppu::component_getFactoryHelper(implementationName, serviceManager, registryKey, torvane::calc::kEntries);
}
