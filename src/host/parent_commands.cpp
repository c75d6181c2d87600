#include "host/parent_commands.h"

#include <filesystem>

#include <fmt/format.h>

#include "host/host_error.h"
#include "host/host_session.h"
#include "host/host_text.h"
#include "host/status_page.h"
#include "host/store_origin.h"
#include "platform/automation/conversions.h"
#include "platform/automation/date_functions.h"
#include "platform/automation/terminal_text.h"
#include "platform/suite/report_property_names.h"
#include "suite/audit/audit_record.h"
#include "suite/calls/property_store.h"
#include "suite/files/private_files.h"
#include "suite/objects/parent_review.h"
#include "suite/sheet/stored/stored_form.h"
#include "suite/sheet/xlsx/xlsx_reader.h"
#include "suite/sheet/xlsx/xlsx_writer.h"
#include "suite/sheet_components/mem_file_encoder.h"
#include "suite/store/iso_date.h"
#include "ui/tty/text_width.h"

namespace torvane::host {
namespace {

using suite::Act;

std::string Props() { return CStr(suite::ReadProcessProperty(suite::kPropsStringProperty)); }

suite::ReportName NameOf(const CommandArgs& args) {
    return {args.company, args.templateNumber, args.currency, args.periodLabel};
}

// Lines whose columns line up on a terminal, Chinese names included; the marks for control characters are
// measured as they are shown.
void Table(std::vector<std::vector<std::string>> lines, Output& output) {
    for (auto& line : lines)
        for (auto& column : line) column = TerminalText(column, LineBreaks::Mark);
    std::vector<size_t> widths;
    for (const auto& line : lines)
        for (size_t c = 0; c < line.size(); ++c) {
            if (widths.size() <= c) widths.push_back(0);
            widths[c] = std::max(widths[c], ui::DisplayWidth(line[c]));
        }
    for (const auto& line : lines) {
        std::string text;
        for (size_t c = 0; c < line.size(); ++c) text += c + 1 < line.size() ? ui::PadToWidth(line[c], widths[c] + 2) : line[c];
        output.Line(text);
    }
}

nlohmann::json EventJson(const suite::SubmissionEvent& event) {
    return {{"state", suite::ActCode(event.act)}, {"revision", event.revision}, {"forced", event.forced},
            {"note", event.note},                 {"company", event.actorNum},  {"by", event.by},
            {"at", event.at}};
}

std::string CellText(const suite::StatusCell& cell) {
    if (!cell.expected) return "—";
    std::string text;
    for (const auto& entry : cell.entries) text += (text.empty() ? "" : "; ") + EntryText(entry);
    if (text.empty()) text = StateText(nullptr);
    if (cell.late) text += " " + HostText("迟交");
    return text + StatedHandInNote(cell);
}

void Status(const CommandArgs& args, Output& output) {
    // A page that cannot be written is told before the table, not after it.
    if (!args.html.empty()) {
        const std::filesystem::path folder = std::filesystem::path(args.html).parent_path();
        std::error_code error;
        if (!folder.empty() && !std::filesystem::is_directory(folder, error))
            throw HostError(HostText("文件夹 {0} 不存在：请先建立它，或给 --html 另一个路径。", folder.string()), failure::kNotFound);
    }
    const CivilDate today = Today().Civil();
    const std::string period = args.periodLabel.empty() ? fmt::format("{}-{:02}", today.year, today.month) : args.periodLabel;
    const suite::StatusMatrix matrix = suite::LoadStatus(Props(), period, args.templates);
    output.Field("company", matrix.company);
    output.Field("period", matrix.period);
    std::vector<std::vector<std::string>> lines{{HostText("单位")}};
    nlohmann::json columns = nlohmann::json::array();
    for (const auto& column : matrix.columns) {
        lines[0].push_back(column.info.number + " " + column.info.name + " " + column.periodLabel);
        columns.push_back({{"template", column.info.number},
                           {"templateName", column.info.name},
                           {"period", column.periodLabel},
                           {"deadline", column.deadline ? nlohmann::json(suite::IsoDate(*column.deadline)) : nullptr}});
    }
    output.List("rows");
    std::vector<std::string> returned;
    nlohmann::json returnedJson = nlohmann::json::array();
    for (const auto& row : matrix.rows) {
        std::vector<std::string> line{row.company.number + " " + row.company.name};
        nlohmann::json cells = nlohmann::json::array();
        for (size_t c = 0; c < row.cells.size(); ++c) {
            const suite::StatusCell& cell = row.cells[c];
            line.push_back(CellText(cell));
            nlohmann::json submissions = nlohmann::json::array();
            for (const auto& entry : cell.entries) {
                const suite::SubmissionEvent* current = entry.submission.Current();
                nlohmann::json history = nlohmann::json::array();
                for (const auto& event : entry.submission.history) history.push_back(EventJson(event));
                submissions.push_back({{"currency", entry.currencyNumber},
                                       {"state", StateCode(current)},
                                       {"revision", current ? current->revision : 0},
                                       {"locked", entry.submission.Locked()},
                                       {"history", history}});
                if (current && current->act == Act::Returned) {
                    const std::string what = fmt::format("{} {} {} {}", row.company.number, matrix.columns[c].info.number,
                                                         matrix.columns[c].periodLabel, entry.currencyNumber);
                    returned.push_back(HostText("{0}：{1}（{2} 的 {3} 于 {4} 退回）", what, current->note, current->actorNum,
                                                current->by, current->at));
                    returnedJson.push_back({{"company", row.company.number},
                                            {"template", matrix.columns[c].info.number},
                                            {"period", matrix.columns[c].periodLabel},
                                            {"currency", entry.currencyNumber},
                                            {"reason", current->note},
                                            {"by", current->by},
                                            {"at", current->at}});
                }
            }
            cells.push_back({{"template", matrix.columns[c].info.number},
                             {"expected", cell.expected},
                             {"late", cell.late},
                             {"received", cell.received},
                             {"statedHandIn", cell.statedHandIn},
                             {"submissions", submissions}});
        }
        lines.push_back(line);
        if (output.Json())
            output.Item("rows", "row", "", {{"company", row.company.number}, {"companyName", row.company.name}, {"cells", cells}});
    }
    if (!output.Json()) Table(lines, output);
    const suite::StatusCounts& n = matrix.counts;
    output.Field("counts",
                 HostText("应交 {0}，已上报 {1}，按时 {2}，已接受 {3}，已退回 {4}", n.expected, n.handedIn, n.onTime, n.accepted,
                          n.returned),
                 {{"expected", n.expected},
                  {"handedIn", n.handedIn},
                  {"onTime", n.onTime},
                  {"accepted", n.accepted},
                  {"returned", n.returned}});
    if (output.Json()) output.Field("columns", "", columns);
    output.List("returned");
    for (size_t i = 0; i < returned.size(); ++i) output.Item("returned", "returned", returned[i], returnedJson[i]);
    if (!args.html.empty()) {
        const std::string page = StatusPage(matrix, suite::TimestampNow());
        suite::WritePrivateFile(args.html, Bytes(page.begin(), page.end()));
        output.Field("html", args.html);
    }
    output.Result(Variant(static_cast<int32_t>(matrix.rows.size())));
}

void SetName(suite::Workbook& book, suite::NameScope scope, const std::string& name, const Variant& value) {
    book.DefineName(scope, suite::DefinedName(name, "=\"ENCODE_" + suite::EncodePropertyValue(value) + "\"", true));
}

// The received revision as the host opens a report for viewing: the report's properties as the store knows
// them (whatever the content claims), kind 7, and the revision.
Bytes ReviewWorkbook(const suite::Review& review) {
    suite::Workbook book = suite::ReadStoredForm(review.content);
    book.SetDisableNameProtect(true);
    const suite::SubmissionKey& key = review.report.key;
    const suite::TemplateInfo& info = review.report.info;
    SetName(book, suite::NameScope::OfWorkbook(), report_property::kRptType,
            Variant(static_cast<int16_t>(kKindView)));
    SetName(book, suite::NameScope::OfWorkbook(), report_property::kCsRptGroupID, Variant(info.id));
    SetName(book, suite::NameScope::OfWorkbook(), report_property::kReportName, Variant(info.name));
    SetName(book, suite::NameScope::OfWorkbook(), report_property::kCsCompanyNum, Variant(key.companyNum));
    SetName(book, suite::NameScope::OfWorkbook(), report_property::kCycleID, Variant(info.cycle));
    SetName(book, suite::NameScope::OfWorkbook(), report_property::kCsPeriod, Variant(key.period));
    SetName(book, suite::NameScope::OfWorkbook(), report_property::kCsRevision, Variant(review.revision));
    for (size_t sheet = 0; sheet < book.SheetCount(); ++sheet) {
        const auto scope = suite::NameScope::OfSheet(sheet);
        SetName(book, scope, report_property::kCsCurrencyID, Variant(key.currencyId));
        SetName(book, scope, report_property::kCsCurrencyNumber, Variant(review.report.currencyNumber));
        SetName(book, scope, report_property::kRptYear, Variant(key.year));
        SetName(book, scope, report_property::kRptBeginDate, Variant(key.day));
        SetName(book, scope, report_property::kRptEndDate, Variant(key.day));
    }
    book.SetDisableNameProtect(false);
    return suite::WriteXlsx(book);
}

void Review(const CommandArgs& args, Workspace& workspace, Output& output) {
    const suite::Review review = suite::ReviewReport(Props(), NameOf(args), args.revision);
    const Bytes content = ReviewWorkbook(review);
    const auto properties = suite::ReportProperties::Read(suite::ReadXlsx(content));
    output.Field("opened", workspace.Add(content, properties, SessionOrigin()).string());
    output.Field("report", review.report.label);
    output.Field("state", StateText(review.submission.Current()), StateCode(review.submission.Current()));
    output.Field("revision", std::to_string(review.revision), review.revision);
    if (review.previous)
        output.Field("changed", HostText("与第{0}版相比有 {1} 个单元格不同", *review.previous, review.changedCells),
                     {{"since", *review.previous}, {"cells", review.changedCells}});
    else
        output.Field("changed", HostText("这是收到的第一个版本"), nullptr);
    output.Result(Variant(content));
}

void Decide(const std::string& command, const CommandArgs& args, Output& output) {
    const Act act = command == "accept" ? Act::Accepted : command == "return" ? Act::Returned : Act::Reopened;
    const suite::Decision decision = suite::Decide(Props(), NameOf(args), act, args.reason);
    output.Field("report", decision.report.label);
    output.Field("revision", std::to_string(decision.revision), decision.revision);
    output.Field("state", suite::ActText(act), std::string(suite::ActCode(act)));
    // For a member with a store of its own, to be carried to its inbox/decisions/.
    if (!decision.package.empty()) output.Field("package", decision.package.string());
    output.Result(Variant(true));
}

std::string ValueText(const Variant& value, const std::string& formula) {
    std::string text = value.Type() == VarType::Empty ? std::string() : CStr(value);
    if (!formula.empty()) text += (text.empty() ? "" : " ") + formula;
    return text;
}

nlohmann::json ValueJson(const Variant& value) {
    switch (value.Type()) {
        case VarType::Empty: return nullptr;
        case VarType::Double: return value.DoubleValue();
        case VarType::Boolean: return value.BoolValue();
        default: return CStr(value);
    }
}

void Diff(const CommandArgs& args, Workspace& workspace, Output& output) {
    suite::RevisionDiff diff;
    if (!args.file.empty()) {
        const auto path = workspace.Resolve(args.file);
        RequireSessionStore(workspace, path);
        const suite::Workbook book = ReadWorkbookFile(path);
        const auto key = suite::ReportOfWorkbook(ReportProperties::Read(book));
        if (!key)
            throw HostError(HostText("{0} 不是某一期的报表：请给出 torvane fill 或 view 打开的工作簿。", path.string()),
                            failure::kWorkbook);
        diff = suite::DiffWithLastHandIn(Props(), *key, book);
    } else {
        if (args.templateNumber.empty() || args.periodLabel.empty())
            throw HostError(HostText("diff 需要 FILE，或者收到的报表的 --template 和 --period。"), failure::kUsage);
        diff = suite::DiffRevisions(Props(), NameOf(args), args.fromRevision, args.toRevision);
    }
    output.Field("report", diff.report.label);
    output.Field("from", std::to_string(diff.from), diff.from);
    output.Field("to", diff.to == 0 ? HostText("打开的工作簿") : std::to_string(diff.to),
                 diff.to == 0 ? nlohmann::json("workbook") : nlohmann::json(diff.to));
    std::vector<std::vector<std::string>> lines{{HostText("单元格"), HostText("原来"), HostText("现在")}};
    output.List("changes");
    for (const auto& change : diff.changes) {
        lines.push_back({change.sheet + "!" + change.cell, ValueText(change.before, change.beforeFormula),
                         ValueText(change.after, change.afterFormula)});
        if (output.Json())
            output.Item("changes", "change", "",
                        {{"sheet", change.sheet},
                         {"cell", change.cell},
                         {"before", ValueJson(change.before)},
                         {"after", ValueJson(change.after)},
                         {"beforeFormula", change.beforeFormula},
                         {"afterFormula", change.afterFormula}});
    }
    if (!output.Json() && !diff.changes.empty()) Table(lines, output);
    output.Result(Variant(static_cast<int32_t>(diff.changes.size())));
}

}  // namespace

bool IsParentCommand(const std::string& command) {
    for (const char* known : {"status", "review", "accept", "return", "reopen", "diff"})
        if (command == known) return true;
    return false;
}

void RunParentCommand(const std::string& command, const GlobalOptions& options, const CommandArgs& args,
                      Workspace& workspace, Output& output) {
    PublishSession(options);
    if (command == "status") Status(args, output);
    else if (command == "review") Review(args, workspace, output);
    else if (command == "diff") Diff(args, workspace, output);
    else Decide(command, args, output);
}

void TellUnshownReturn(const ReportProperties& opened, Output& output) {
    if (opened.Kind() != kKindFill) return;
    const auto key = suite::ReportOfWorkbook(opened);
    if (!key) return;
    const auto shown = suite::TakeUnshownReturn(Props(), *key);
    if (!shown) return;
    output.Field("returned",
                 HostText("上级单位 {0} 的 {1} 于 {2} 退回了第{3}版：{4}", shown->company, shown->by, shown->at, shown->revision,
                          shown->reason),
                 {{"company", shown->company}, {"by", shown->by}, {"at", shown->at}, {"revision", shown->revision},
                  {"reason", shown->reason}});
}

}  // namespace torvane::host
