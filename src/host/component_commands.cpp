#include "host/component_commands.h"

#include <functional>
#include <map>

#include <fmt/format.h>

#include "component/cs_rpt.h"
#include "host/function_cells.h"
#include "host/host_error.h"
#include "host/host_text.h"
#include "host/parent_commands.h"
#include "host/store_origin.h"
#include "host/template_warnings.h"
#include "platform/automation/component_registry.h"
#include "platform/suite/prog_ids.h"
#include "platform/suite/report_property_names.h"
#include "suite/audit/audit_rules.h"
#include "suite/objects/exchange.h"
#include "suite/sheet/xlsx/xlsx_reader.h"
#include "suite/sheet/xlsx/xlsx_writer.h"

namespace torvane::host {
namespace {

namespace fs = std::filesystem;

struct Call {
    CsRpt& rpt;
    const CommandArgs& args;
    Workspace& workspace;
    Output& output;
    const suite::SuiteOutcome& found;
};

using OpeningMethod = Variant (CsRpt::*)(Variant&, std::string&);

// The opening methods hand back the content of the workbook that the person opened, which goes into the
// workspace under a name that tells what it holds.
Variant Opening(Call& call, OpeningMethod method) {
    Variant openReports = call.workspace.OpenReportList();
    std::string viewInfo;
    const Variant result = (call.rpt.*method)(openReports, viewInfo);
    if (result.Type() == VarType::Bytes) {
        Bytes content = result.BytesValue();
        ReportProperties properties;
        try {
            suite::Workbook book = suite::ReadXlsx(content);
            properties = ReportProperties::Read(book);
            // A workbook for filling may go through LibreOffice Calc, which drops the comments that hold
            // the audit rules' descriptions: the rules are written in the form that Calc keeps.
            if (properties.Kind() == kKindFill && suite::WriteRulesInTheFormCalcKeeps(book)) content = suite::WriteXlsx(book);
        } catch (const ComError&) {
            // Content the host cannot read is still kept, under a plain name.
        }
        call.output.Field("opened", call.workspace.Add(content, properties, SessionOrigin()).string());
        call.output.Field("title", viewInfo);
        TellUnshownReturn(properties, call.output);
    }
    return result;
}

Variant CallBooleanMethod(Call& call, bool (CsRpt::*method)()) { return Variant((call.rpt.*method)()); }

// The data package that handing in wrote is named, so that it can be sent on.
Variant HandIn(Call& call) {
    const Variant result = CallBooleanMethod(call, &CsRpt::CsHandinData);
    for (const auto& package : call.found.packagesWritten) call.output.Field("package", package.string());
    return result;
}

// What is wrong with properties that could not be read, for a message: " (__RptType__ holds =1)".
std::string PropertyProblems(const ReportProperties& properties) {
    std::string text;
    for (const auto& problem : properties.Problems()) text += (text.empty() ? " (" : "; ") + problem;
    return text.empty() ? text : text + ")";
}

// The workbook that FILE names, with its report properties; refused when it holds none.
struct OpenedBook {
    fs::path path;
    Bytes content;
    suite::Workbook book;
    ReportProperties properties;
};

OpenedBook ReadOpened(Call& call) {
    OpenedBook opened;
    opened.path = call.workspace.Resolve(call.args.file);
    // Saved or evaluated, a workbook meets the store: only the one it came from.
    RequireSessionStore(call.workspace, opened.path);
    opened.content = ReadFileBytes(opened.path);
    opened.book = WorkbookOf(opened.path, opened.content);
    opened.properties = ReportProperties::Read(opened.book);
    if (!opened.properties.Kind())
        throw HostError(HostText("{0} 不含报表属性{1}：这里只能使用 torvane fill、view 或 modify-template 打开的工作簿。",
                                 opened.path.string(), PropertyProblems(opened.properties)),
                        failure::kWorkbook);
    return opened;
}

template <class T>
T Require(const std::optional<T>& value, const OpenedBook& opened, const char* property) {
    if (!value)
        throw HostError(HostText("{0} 缺少属性 {1}{2}：请用 torvane fill、view 或 modify-template 重新打开它。",
                                 opened.path.string(), property, PropertyProblems(opened.properties)),
                        failure::kWorkbook);
    return *value;
}

// A workbook that was stored is what close compares it with from now on.
Variant Save(Call& call) {
    OpenedBook opened = ReadOpened(call);
    const ReportProperties& p = opened.properties;
    const int32_t kind = *p.Kind();
    bool saved = false;
    if (kind == kKindTemplate) {
        int32_t templateId = Require(p.TemplateId(), opened, report_property::kCsRptGroupID);
        for (const std::string& warning : FunctionWarnings(suite::UnknownFunctionUses(opened.book)))
            call.output.Field("warning", warning);
        // SaveRptSample turns the host's variable into the stored form; the workbook file stays as it is.
        Variant content(opened.content);
        saved = call.rpt.SaveRptSample(templateId, content);
    } else if (kind == kKindFill) {
        saved = call.rpt.SaveRptData(
            Require(p.TemplateId(), opened, report_property::kCsRptGroupID), p.CompanyNum(),
            Require(p.CurrencyId(), opened, report_property::kCsCurrencyID),
            Require(p.Year(), opened, report_property::kRptYear),
            Require(p.Period(), opened, report_property::kCsPeriod),
            Require(p.Day(), opened, report_property::kRptBeginDate),
            Variant(opened.content));
    } else if (kind == kKindView) {
        throw HostError(HostText("{0} 是为查看而打开的，不能保存：要修改它的数据，请用 torvane fill 打开该期。",
                                 opened.path.string()),
                        failure::kWorkbook);
    } else {
        throw HostError(HostText("{0} 中报表的类型是 {1}，这种报表不能保存。", opened.path.string(), kind),
                        failure::kWorkbook);
    }
    if (saved) call.workspace.MarkSaved(opened.path, opened.content);
    return Variant(saved);
}

// The workbook's own period, company and currency go with every call of the batch.
Variant EvaluateFunctions(Call& call, std::string_view function) {
    OpenedBook opened = ReadOpened(call);
    const ReportProperties& p = opened.properties;
    const std::optional<Date> day = p.Day();
    BatchCall batch;
    if (function == kCsRefF) {
        // The report's day is the base date; without one the component takes today.
        const CivilDate base = day ? day->Civil() : CivilDate{0, 0, 0};
        batch = [&call, base](Variant& params) { return call.rpt.Cs_REF_F(params, base.year, base.month, base.day); };
    } else {
        batch = [&](Variant& params) {
            return call.rpt.CalcItemFormula(params, p.Cycle().value_or(0), p.CompanyNum(), p.CurrencyNumber(),
                                            p.Year().value_or(0), p.Period().value_or(0), day.value_or(Date()));
        };
    }
    FunctionOutcome outcome;
    try {
        outcome = EvaluateFunctionCells(opened.book, function, batch);
    } catch (const ComError& error) {
        // The method has no error handler of its own: its failure is the host's to tell. The workbook stays.
        throw HostError(HostText("{0} 失败：{1}（错误 {2}）", function == kCsRefF ? "Cs_REF_F" : "CalcItemFormula",
                                 error.Description(), error.Number()));
    }
    call.workspace.Replace(opened.path, suite::WriteXlsx(opened.book));
    call.output.List("cells");
    for (const auto& cell : outcome.cells) call.output.Cell(cell.sheet, cell.cell, cell.value);
    return Variant(outcome.result);
}

using Handler = std::function<Variant(Call&)>;

const std::map<std::string, Handler, std::less<>>& Handlers() {
    static const std::map<std::string, Handler, std::less<>> handlers = {
        {"fill", [](Call& c) { return Opening(c, &CsRpt::CsFillData); }},
        {"view", [](Call& c) { return Opening(c, &CsRpt::ViewCsRpt); }},
        {"modify-template", [](Call& c) { return Opening(c, &CsRpt::CsRevFormula); }},
        {"delete-templates", [](Call& c) { return CallBooleanMethod(c, &CsRpt::DelModult); }},
        {"delete-data",
         [](Call& c) {
             Variant openReports = c.workspace.OpenReportList();
             return Variant(c.rpt.CsDelRpt(openReports));
         }},
        {"audit", [](Call& c) { return CallBooleanMethod(c, &CsRpt::RptCsInAudit); }},
        {"check", [](Call& c) { return CallBooleanMethod(c, &CsRpt::RptCsCheckAll); }},
        {"outside-audit", [](Call& c) { return CallBooleanMethod(c, &CsRpt::RptCsOutAudit); }},
        {"hand-in", HandIn},
        {"receive", [](Call& c) { return CallBooleanMethod(c, &CsRpt::CsRevModule); }},
        {"save", Save},
        {"ref-f", [](Call& c) { return EvaluateFunctions(c, kCsRefF); }},
        {"item", [](Call& c) { return EvaluateFunctions(c, kItem); }},
    };
    return handlers;
}

}  // namespace

bool IsComponentCommand(const std::string& command) { return Handlers().contains(command); }

Variant RunComponentCommand(const std::string& command, const CommandArgs& args, Workspace& workspace, Output& output,
                            suite::HostLink& link) {
    const auto handler = Handlers().find(command);
    if (handler == Handlers().end()) throw HostError(HostText("没有命令 {0}：torvane --help 列出所有命令。", command));
    // The host's choices go to the suite's exchange, which the component calls as it always does.
    link.choices.handIn = {args.all, args.force};
    link.outcome = {};
    // The host reaches the component as any automation host does, by its program identifier.
    const auto rpt = CreateObject<CsRpt>(progid::kCsRpt);
    Call call{*rpt, args, workspace, output, link.outcome};
    const Variant result = handler->second(call);
    output.Result(result);
    return result;
}

}  // namespace torvane::host
