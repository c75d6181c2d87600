#include "calc/formula_names.h"

#include <optional>
#include <vector>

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
#include <com/sun/star/sheet/ConditionEntryType.hpp>
#include <com/sun/star/sheet/ConditionFormatOperator.hpp>
#include <com/sun/star/sheet/ValidationType.hpp>
#include <com/sun/star/sheet/XConditionEntry.hpp>
#include <com/sun/star/sheet/XConditionalFormats.hpp>
#include <com/sun/star/sheet/XFormulaParser.hpp>
#include <com/sun/star/sheet/XMultiFormulaTokens.hpp>
#include <com/sun/star/sheet/XSheetCondition2.hpp>
#include <com/sun/star/sheet/XSheetConditionalEntries.hpp>
#include <com/sun/star/sheet/XSheetConditionalEntry.hpp>
#include <com/sun/star/sheet/XUniqueCellFormatRangesSupplier.hpp>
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
#include "calc/report_functions.h"
#include "calc/uno_text.h"

namespace torvane::calc {
namespace {

using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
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

// Replaces the unknown names, and the add-in's calls under its service name (Calc's parser gives those once it
// knows the add-in), by the calls under the functions' own names; true when the formula held any.
bool Rewrite(Sequence<FormulaToken>& tokens, const TokenMap& map) {
    static const OUString prefix = OUString::createFromAscii(kReportFunctionsName) + ".";
    bool changed = false;
    FormulaToken* token = tokens.getArray();
    for (sal_Int32 i = 0; i < tokens.getLength(); ++i, ++token) {
        const bool external = token->OpCode == map.csRefF.OpCode;
        if (token->OpCode != map.bad && !external) continue;
        OUString name;
        if (!(token->Data >>= name)) continue;
        if (external) {
            if (!name.startsWithIgnoreAsciiCase(prefix)) continue;
            name = name.copy(prefix.getLength());
        }
        const FormulaToken* call = name.equalsIgnoreAsciiCase("CS_REF_F") ? &map.csRefF
                                   : name.equalsIgnoreAsciiCase("ITEM")   ? &map.item
                                                                           : nullptr;
        if (!call || (external && (token->Data == call->Data))) continue;
        *token = *call;
        changed = true;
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

// The formulas of conditions and validations are texts in the API: Calc's parser makes their tokens, which
// are bound as a cell's are. Empty when the formula calls neither function.
std::optional<Sequence<FormulaToken>> BoundTokens(const Reference<css::sheet::XFormulaParser>& parser,
                                                  const OUString& formula, const css::table::CellAddress& position,
                                                  const TokenMap& map) {
    if (formula.indexOf('(') < 0) return std::nullopt;
    const OUString upper = formula.toAsciiUpperCase();
    if (upper.indexOf("CS_REF_F") < 0 && upper.indexOf("ITEM") < 0) return std::nullopt;
    Sequence<FormulaToken> tokens = parser->parseFormula(formula, position);
    if (!Rewrite(tokens, map)) return std::nullopt;
    return tokens;
}

// Validations: set per range of cells that share their formats, each validation takes tokens of its own.
void RewriteValidations(const Reference<css::sheet::XUniqueCellFormatRangesSupplier>& sheet,
                        const Reference<css::sheet::XFormulaParser>& parser, const TokenMap& map) {
    const Reference<css::container::XIndexAccess> ranges = sheet->getUniqueCellFormatRanges();
    for (sal_Int32 i = 0; ranges.is() && i < ranges->getCount(); ++i) {
        const Reference<css::beans::XPropertySet> range(ranges->getByIndex(i), UNO_QUERY);
        if (!range.is()) continue;
        const Reference<css::beans::XPropertySet> validation(range->getPropertyValue("Validation"), UNO_QUERY);
        const Reference<css::sheet::XSheetCondition> condition(validation, UNO_QUERY);
        const Reference<css::sheet::XMultiFormulaTokens> formulas(validation, UNO_QUERY);
        if (!condition.is() || !formulas.is()) continue;
        css::sheet::ValidationType type = css::sheet::ValidationType_ANY;
        validation->getPropertyValue("Type") >>= type;
        if (type == css::sheet::ValidationType_ANY) continue;
        bool changed = false;
        for (sal_Int32 n = 0; n < 2; ++n) {
            const OUString formula = n == 0 ? condition->getFormula1() : condition->getFormula2();
            if (auto tokens = BoundTokens(parser, formula, condition->getSourcePosition(), map)) {
                formulas->setTokens(n, *tokens);
                changed = true;
            }
        }
        if (changed) range->setPropertyValue("Validation", Any(validation));
    }
}

// The operators of conditions that the conditions' older interface, the one that takes tokens, can hold.
bool HeldByEntries(sal_Int32 conditionOperator) {
    return (conditionOperator >= css::sheet::ConditionFormatOperator::EQUAL &&
            conditionOperator <= css::sheet::ConditionFormatOperator::UNIQUE) ||
           conditionOperator == css::sheet::ConditionFormatOperator::EXPRESSION;
}

// A conditional format whose every entry is a condition is written again, with the same operators, styles and
// formulas, through the interface that takes tokens; one with colour scales, data bars, icon sets or dates,
// or with a condition that interface cannot hold, is left as it is (unbound).
void RewriteFormat(const Reference<css::container::XIndexAccess>& format, const Reference<css::sheet::XFormulaParser>& parser,
                   const TokenMap& map) {
    for (sal_Int32 i = 0; i < format->getCount(); ++i) {
        const Reference<css::sheet::XConditionEntry> entry(format->getByIndex(i), UNO_QUERY);
        const Reference<css::beans::XPropertySet> properties(entry, UNO_QUERY);
        sal_Int32 conditionOperator = -1;
        if (!entry.is() || entry->getType() != css::sheet::ConditionEntryType::CONDITION || !properties.is() ||
            !(properties->getPropertyValue("Operator") >>= conditionOperator) || !HeldByEntries(conditionOperator))
            return;
    }
    const Reference<css::beans::XPropertySet> range(
        Reference<css::beans::XPropertySet>(format, UNO_QUERY_THROW)->getPropertyValue("Range"), UNO_QUERY);
    if (!range.is()) return;
    const Reference<css::sheet::XSheetConditionalEntries> entries(range->getPropertyValue("ConditionalFormat"), UNO_QUERY);
    if (!entries.is() || entries->getCount() != format->getCount()) return;  // not this format's own entries
    std::vector<Sequence<css::beans::PropertyValue>> rebuilt;
    bool changed = false;
    for (sal_Int32 i = 0; i < entries->getCount(); ++i) {
        const Reference<css::sheet::XSheetCondition2> condition(entries->getByIndex(i), UNO_QUERY);
        const Reference<css::sheet::XSheetConditionalEntry> styled(condition, UNO_QUERY);
        if (!condition.is() || !styled.is()) return;
        const css::table::CellAddress position = condition->getSourcePosition();
        std::vector<css::beans::PropertyValue> entry = {
            css::beans::PropertyValue("Operator", -1, Any(condition->getConditionOperator()), {}),
            css::beans::PropertyValue("SourcePosition", -1, Any(position), {}),
            css::beans::PropertyValue("StyleName", -1, Any(styled->getStyleName()), {})};
        const OUString formulas[] = {condition->getFormula1(), condition->getFormula2()};
        const char* const names[] = {"Formula1", "Formula2"};
        for (int n = 0; n < 2; ++n) {
            const auto tokens = BoundTokens(parser, formulas[n], position, map);
            changed = changed || tokens.has_value();
            entry.emplace_back(OUString::createFromAscii(names[n]), -1, tokens ? Any(*tokens) : Any(formulas[n]),
                               css::beans::PropertyState_DIRECT_VALUE);
        }
        rebuilt.push_back(Sequence<css::beans::PropertyValue>(entry.data(), static_cast<sal_Int32>(entry.size())));
    }
    if (!changed) return;
    entries->clear();
    for (const auto& entry : rebuilt) entries->addNew(entry);
    range->setPropertyValue("ConditionalFormat", Any(entries));
}

void RewriteConditionalFormats(const Reference<css::beans::XPropertySet>& sheet,
                               const Reference<css::sheet::XFormulaParser>& parser, const TokenMap& map) {
    const Reference<css::sheet::XConditionalFormats> formats(sheet->getPropertyValue("ConditionalFormats"), UNO_QUERY);
    if (!formats.is()) return;
    for (const auto& format : formats->getConditionalFormats()) {
        try {
            RewriteFormat(Reference<css::container::XIndexAccess>(format, UNO_QUERY_THROW), parser, map);
        } catch (const css::uno::Exception&) {
            // A format that cannot be written again stays as it came; its cells show it unbound.
        }
    }
}

void RewriteConditions(const Reference<css::sheet::XSpreadsheetDocument>& document,
                       const Reference<css::lang::XMultiServiceFactory>& factory, const TokenMap& map) {
    const Reference<css::sheet::XFormulaParser> parser(factory->createInstance("com.sun.star.sheet.FormulaParser"), UNO_QUERY);
    const Reference<css::beans::XPropertySet> settings(parser, UNO_QUERY);
    if (!parser.is() || !settings.is()) return;
    // The conditions give their formulas in the API's English form, whatever the office's language.
    settings->setPropertyValue("CompileEnglish", Any(true));
    const Reference<css::container::XIndexAccess> sheets(document->getSheets(), UNO_QUERY);
    for (sal_Int32 i = 0; i < sheets->getCount(); ++i) {
        const Reference<css::beans::XPropertySet> sheet(sheets->getByIndex(i), UNO_QUERY);
        if (!sheet.is()) continue;
        RewriteConditionalFormats(sheet, parser, map);
        const Reference<css::sheet::XUniqueCellFormatRangesSupplier> formats(sheet, UNO_QUERY);
        if (formats.is()) RewriteValidations(formats, parser, map);
    }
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
            // The office starts: the menus and toolbars of its first windows are made with the session's
            // captions.
            if (event == "OnStartApp") ShowMenuCaptions(context_);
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
        ShowMenuCaptions(context_);
        const Reference<css::frame::XFrame> frame = FrameOf(model);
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
        RewriteConditions(document, factory, map);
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
