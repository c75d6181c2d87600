#include "calc/formula_names.h"

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/FormulaLanguage.hpp>
#include <com/sun/star/sheet/FormulaMapGroup.hpp>
#include <com/sun/star/sheet/FormulaMapGroupSpecialOffset.hpp>
#include <com/sun/star/sheet/FormulaToken.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XFormulaOpCodeMapper.hpp>
#include <com/sun/star/sheet/XFormulaTokens.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/task/XJob.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <cppuhelper/implbase2.hxx>
#include <cppuhelper/supportsservice.hxx>

#include "calc/close_guard.h"
#include "calc/menu_captions.h"
#include "calc/menu_run.h"
#include "calc/uno_text.h"

namespace torvane::calc {
namespace {

using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::sheet::FormulaToken;

// The tokens that Calc reads for an unknown name, and the add-in's calls that replace them.
struct TokenMap {
    sal_Int32 bad = -1;
    FormulaToken csRefF, item;
    bool complete = false;
};

TokenMap MapOf(const Reference<css::lang::XMultiServiceFactory>& document) {
    TokenMap map;
    const Reference<css::sheet::XFormulaOpCodeMapper> mapper(
        document->createInstance("com.sun.star.sheet.FormulaOpCodeMapper"), UNO_QUERY);
    if (!mapper.is()) return map;
    const auto special = mapper->getAvailableMappings(css::sheet::FormulaLanguage::ENGLISH, css::sheet::FormulaMapGroup::SPECIAL);
    if (special.getLength() <= css::sheet::FormulaMapGroupSpecialOffset::BAD) return map;
    map.bad = special[css::sheet::FormulaMapGroupSpecialOffset::BAD].Token.OpCode;
    // An add-in's call is the external opcode with the function's own name: Calc finds the add-in by it, and
    // its xlsx export writes that name as it stands (with the add-in's service name in front, it would write
    // ORG.TORVANE.CALC.REPORTFUNCTIONS.CS_REF_F).
    const auto external = [&](const char* name) {
        FormulaToken token;
        token.OpCode = mapper->getOpCodeExternal();
        token.Data <<= OUString::createFromAscii(name);
        return token;
    };
    map.csRefF = external("CS_REF_F");
    map.item = external("ITEM");
    map.complete = map.bad >= 0;
    return map;
}

// Replaces the unknown names; true when the formula held any.
bool Rewrite(Sequence<FormulaToken>& tokens, const TokenMap& map) {
    bool changed = false;
    FormulaToken* token = tokens.getArray();
    for (sal_Int32 i = 0; i < tokens.getLength(); ++i, ++token) {
        if (token->OpCode != map.bad) continue;
        OUString name;
        if (!(token->Data >>= name)) continue;
        if (name.equalsIgnoreAsciiCase("CS_REF_F")) *token = map.csRefF, changed = true;
        else if (name.equalsIgnoreAsciiCase("ITEM")) *token = map.item, changed = true;
    }
    return changed;
}

void RewriteFormula(const Reference<css::sheet::XFormulaTokens>& formula, const TokenMap& map) {
    if (!formula.is()) return;
    Sequence<FormulaToken> tokens = formula->getTokens();
    if (Rewrite(tokens, map)) formula->setTokens(tokens);
}

void RewriteCells(const Reference<css::sheet::XSpreadsheetDocument>& document, const TokenMap& map) {
    const Reference<css::container::XIndexAccess> sheets(document->getSheets(), UNO_QUERY);
    for (sal_Int32 i = 0; i < sheets->getCount(); ++i) {
        const Reference<css::sheet::XCellRangesQuery> sheet(sheets->getByIndex(i), UNO_QUERY);
        if (!sheet.is()) continue;
        // Only the formula cells are visited, however large the sheet.
        const Reference<css::sheet::XSheetCellRanges> formulas = sheet->queryContentCells(css::sheet::CellFlags::FORMULA);
        if (!formulas.is()) continue;
        const Reference<css::container::XEnumeration> cells = formulas->getCells()->createEnumeration();
        while (cells->hasMoreElements()) {
            const Reference<css::sheet::XFormulaTokens> cell(cells->nextElement(), UNO_QUERY);
            try {
                RewriteFormula(cell, map);
            } catch (const css::uno::RuntimeException&) {
                // A cell inside an array formula takes no tokens of its own; the array keeps its name.
            }
        }
    }
}

void RewriteNames(const Reference<css::beans::XPropertySet>& document, const TokenMap& map) {
    Reference<css::container::XIndexAccess> names;
    if (!(document->getPropertyValue("NamedRanges") >>= names) || !names.is()) return;
    for (sal_Int32 i = 0; i < names->getCount(); ++i) RewriteFormula(Reference<css::sheet::XFormulaTokens>(names->getByIndex(i), UNO_QUERY), map);
}

css::uno::Reference<css::frame::XFrame> FrameOf(const Reference<css::uno::XInterface>& model) {
    const Reference<css::frame::XModel> document(model, UNO_QUERY);
    const Reference<css::frame::XController> controller = document.is() ? document->getCurrentController() : nullptr;
    return controller.is() ? controller->getFrame() : nullptr;
}

class FormulaNames : public cppu::WeakImplHelper2<css::task::XJob, css::lang::XServiceInfo> {
public:
    explicit FormulaNames(Reference<css::uno::XComponentContext> context) : context_(std::move(context)) {}

    Any SAL_CALL execute(const Sequence<css::beans::NamedValue>& arguments) override {
        for (const auto& argument : arguments) {
            if (argument.Name != "Environment") continue;
            Sequence<css::beans::NamedValue> environment;
            argument.Value >>= environment;
            OUString event;
            Reference<css::uno::XInterface> model;
            for (const auto& value : environment) {
                if (value.Name == "EventName") value.Value >>= event;
                else if (value.Name == "Model") model.set(value.Value, UNO_QUERY);
            }
            if (!model.is()) continue;
            if (event == "OnUnload") ForgetClosedReport(Reference<css::frame::XModel>(model, UNO_QUERY));
            else if (event == "OnViewCreated") ViewCreated(model);
            else Bind(model);
        }
        return {};
    }

    OUString SAL_CALL getImplementationName() override { return OUString::createFromAscii(kFormulaNamesName); }
    sal_Bool SAL_CALL supportsService(const OUString& name) override { return cppu::supportsService(this, name); }
    Sequence<OUString> SAL_CALL getSupportedServiceNames() override { return SequenceOf({OUString("com.sun.star.task.Job")}); }

private:
    // A new window: the menu's captions in the session's language, and a report's close asks the component's
    // question.
    void ViewCreated(const Reference<css::uno::XInterface>& model) const {
        const Reference<css::frame::XFrame> frame = FrameOf(model);
        ShowMenuCaptions(frame);
        if (!frame.is() || !IsWorkspaceReport(Reference<css::frame::XModel>(model, UNO_QUERY))) return;
        GuardClosing(context_, frame);
        GuardQuitting(context_);
    }

    static void Bind(const Reference<css::uno::XInterface>& model) {
        const Reference<css::sheet::XSpreadsheetDocument> document(model, UNO_QUERY);
        const Reference<css::lang::XMultiServiceFactory> factory(model, UNO_QUERY);
        if (!document.is() || !factory.is()) return;
        const TokenMap map = MapOf(factory);
        if (!map.complete) return;
        const Reference<css::util::XModifiable> modifiable(model, UNO_QUERY);
        const bool wasModified = modifiable.is() && modifiable->isModified();
        RewriteCells(document, map);
        RewriteNames(Reference<css::beans::XPropertySet>(model, UNO_QUERY), map);
        // Binding the names is part of loading: the person has changed nothing.
        if (modifiable.is() && !wasModified) modifiable->setModified(false);
    }

    Reference<css::uno::XComponentContext> context_;
};

}  // namespace

Reference<css::uno::XInterface> MakeFormulaNames(const Reference<css::uno::XComponentContext>& context) {
    return static_cast<cppu::OWeakObject*>(new FormulaNames(context));
}

}  // namespace torvane::calc
