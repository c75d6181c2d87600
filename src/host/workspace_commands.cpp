#include "host/workspace_commands.h"

#include <fmt/format.h>

#include "host/cell_entry.h"
#include "host/function_cells.h"
#include "host/host_error.h"
#include "host/host_text.h"
#include "suite/calls/traced_call.h"
#include "suite/sheet/model/cell_ref.h"
#include "suite/sheet/xlsx/xlsx_writer.h"

namespace torvane::host {
namespace {

std::string Describe(const OpenWorkbook& book) {
    const std::string file = book.path.filename().string();
    if (!book.problem.empty()) return HostText("{0}：无法读取：{1}", file, book.problem);
    const ReportProperties& p = book.properties;
    const auto kind = p.Kind();
    const std::string unsaved = book.unsaved ? HostText("（有未保存的更改）") : "";
    if (!kind) return HostText("{0}：不含报表属性{1}", file, unsaved);
    if (kind == kKindTemplate) return HostText("{0}：模板 {1}，为修改而打开{2}", file, p.TemplateName(), unsaved);
    std::string period;
    if (p.Cycle() == 0 && p.Day()) period = HostText("日期 {0}", CellText(Variant(*p.Day())));
    else if (p.Year() && p.Period()) period = HostText("{0} 年第 {1} 期", *p.Year(), *p.Period());
    const std::string purpose =
        kind == kKindFill ? HostText("填报") : kind == kKindView ? HostText("查看") : KindName(kind);
    return HostText("{0}：{1}，为{2}而打开，{3}，币别 {4}{5}", file, p.TemplateName(), purpose, period,
                    p.CurrencyNumber(), unsaved);
}

nlohmann::json DescribeJson(const OpenWorkbook& book) {
    nlohmann::json entry{{"file", book.path.filename().string()}, {"unsaved", book.unsaved}};
    if (!book.problem.empty()) entry["problem"] = book.problem;
    const ReportProperties& p = book.properties;
    if (!p.Kind()) return entry;
    entry["kind"] = KindName(p.Kind());
    // The workbook names its template by name and id; the template's number is the store's to tell.
    entry["templateName"] = p.TemplateName();
    if (p.TemplateId()) entry["templateId"] = *p.TemplateId();
    if (p.Cycle()) entry["cycle"] = *p.Cycle();
    if (p.Year()) entry["year"] = *p.Year();
    if (p.Period()) entry["period"] = *p.Period();
    // Only a daily report has a day; the others carry a placeholder date.
    if (p.Cycle() == 0 && p.Day()) entry["day"] = CellText(Variant(*p.Day()));
    if (!p.CurrencyNumber().empty()) entry["currency"] = p.CurrencyNumber();
    return entry;
}

struct CellPlace {
    size_t sheet = 0;
    suite::CellRef ref;
};

CellPlace ParsePlace(const suite::Workbook& book, const std::string& text) {
    CellPlace place;
    const auto [sheet, address] = SplitPlace(text);
    if (!sheet.empty()) {
        const auto index = book.FindSheet(sheet);
        if (!index) throw HostError(HostText("工作簿中没有名为 {0} 的工作表。", sheet));
        place.sheet = *index;
    }
    const auto ref = suite::CellRef::Parse(address);
    if (!ref) throw HostError(HostText("{0} 不是单元格：请写成 B3 或 Sheet1!B3 的形式。", text));
    if (book.SheetCount() == 0) throw HostError(HostText("工作簿中没有工作表。"));
    place.ref = *ref;
    return place;
}

}  // namespace

void ListWorkbooks(const Workspace& workspace, Output& output) {
    const auto books = workspace.Workbooks();
    output.List("workbooks");
    for (const auto& book : books) output.Item("workbooks", "workbook", Describe(book), DescribeJson(book));
    output.Result(Variant(static_cast<int32_t>(books.size())));
}

void TellOpenWorkbooks(const Workspace& workspace, int32_t kind, Output& output) {
    for (const auto& book : workspace.Workbooks()) {
        if (book.properties.Kind() != kind) continue;
        const std::string file = book.path.filename().string();
        output.Field("open", HostText("工作区中已打开 {0}（单位 {1}）：用 torvane close {2} 关闭它（有未保存的修改时先 torvane save，或加 --discard 放弃修改）。",
                                      file, book.properties.CompanyNum(), "\"" + file + "\""));
    }
}

void CloseWorkbook(const Workspace& workspace, const CommandArgs& args, Output& output) {
    const auto path = workspace.Resolve(args.file);
    // LibreOffice marks a document it has open with a lock file beside it; what Calc has not saved yet would
    // be lost with the workbook.
    std::error_code error;
    const auto lock = path.parent_path() / (".~lock." + path.filename().string() + "#");
    if (!args.discard && std::filesystem::exists(lock, error))
        throw HostError(HostText("{0} 正在 LibreOffice Calc 中打开，没有关闭：请先在 Calc 中保存并关闭它，或用 torvane close --discard 强行关闭。",
                                 path.string()),
                        failure::kUnsaved);
    if (!args.discard && workspace.HasUnsavedChanges(path)) {
        ReportProperties properties;
        try {
            properties = ReportProperties::Read(ReadWorkbookFile(path));
        } catch (const HostError&) {
            // A file that is no workbook has nothing to save; the message for every other kind holds.
        }
        if (properties.Kind() == kKindView)
            throw HostError(HostText("{0} 打开查询后有过修改，查询打开的报表不能保存：torvane close --discard 放弃这些修改并关闭它。",
                                     path.string()),
                            failure::kUnsaved);
        throw HostError(HostText("{0} 有尚未保存的修改，没有关闭：torvane save 保存这些修改，torvane close --discard 放弃这些修改并关闭它。",
                                 path.string()),
                        failure::kUnsaved);
    }
    workspace.Remove(path);
    output.Field("closed", path.string());
    output.Result(Variant(true));
}

void SetCell(const Workspace& workspace, const CommandArgs& args, Output& output) {
    const auto path = workspace.Resolve(args.file);
    suite::Workbook book = ReadWorkbookFile(path);
    const CellPlace place = ParsePlace(book, args.words.at(0));
    const std::string& entry = args.words.at(1);
    const suite::Sheet& sheet = book.SheetAt(place.sheet);
    const CellEntry typed = ReadCellEntry(entry, book.Date1904() ? suite::DateSystem::k1904 : suite::DateSystem::k1900);
    try {
        EnterKeepingFunctions(book, place.sheet, place.ref, typed.formula, typed.value);
        FormatForEntry(book, place.sheet, place.ref, typed);
    } catch (const ComError& error) {
        throw HostError(
            HostText("{0} 不能填入 {1}：{2}", args.words[0], entry, suite::TranslatedError(error).Description()));
    }
    workspace.Replace(path, suite::WriteXlsx(book));
    output.List("cells");
    output.Cell(sheet.Name(), place.ref.Text(), sheet.Value(place.ref));
    output.Result(Variant(true));
}

}  // namespace torvane::host
