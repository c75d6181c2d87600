#include "host/workbook_views.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include <fmt/format.h>

#include "host/function_cells.h"
#include "host/host_error.h"
#include "host/host_text.h"
#include "host/safe_name.h"
#include "platform/automation/terminal_text.h"
#include "suite/sheet/model/cell_ref.h"
#include "ui/tty/text_width.h"

namespace torvane::host {
namespace {

namespace fs = std::filesystem;
using suite::CellRef;

struct Area {
    size_t first = 0, last = 0;  // the sheets
    CellRef from{1, 1};
    CellRef to{suite::kMaxRows, suite::kMaxColumns};
};

// "B3", "A1:C9", with or without a sheet before "!", or a sheet's name alone; everything when empty.
Area ParseArea(const suite::Workbook& book, const std::string& text) {
    Area area{0, book.SheetCount() - 1};
    if (text.empty()) return area;
    auto sheetNamed = [&](const std::string& name) {
        const auto index = book.FindSheet(name);
        if (!index) throw HostError(HostText("工作簿中没有名为 {0} 的工作表。", name), failure::kWorkbook);
        area.first = area.last = *index;
    };
    auto [sheet, cells] = SplitPlace(text);
    const size_t colon = cells.find(':');
    const auto from = CellRef::Parse(cells.substr(0, colon));
    const auto to = colon == std::string::npos ? from : CellRef::Parse(cells.substr(colon + 1));
    if (sheet.empty() && !from) {
        sheetNamed(text);
        return area;
    }
    if (!from || !to) throw HostError(HostText("{0} 不是单元格或区域（B3、A1:C9、Sheet1!A1:C9）。", text), failure::kWorkbook);
    if (!sheet.empty()) sheetNamed(sheet);
    area.from = {std::min(from->row, to->row), std::min(from->column, to->column)};
    area.to = {std::max(from->row, to->row), std::max(from->column, to->column)};
    return area;
}

// A text that a spreadsheet program would take for a formula is written with a leading apostrophe, so that
// opening the CSV never runs what a workbook's text says.
std::string CsvField(const Variant& value) {
    std::string text = CellText(value);
    if (value.IsString() && !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        text = "'" + text;
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// A cell that holds nothing but its format, such as a framed input cell not yet filled in.
bool IsBlank(const suite::Cell& cell) { return cell.value.IsEmpty() && cell.formula.empty(); }

std::string SheetCsv(const suite::Sheet& sheet) {
    std::string csv;
    int32_t row = 1, column = 1;
    bool any = false;
    sheet.ForEachCell([&](CellRef ref, const suite::Cell& cell) {
        if (IsBlank(cell)) return;
        for (; row < ref.row; ++row, column = 1) csv += "\r\n";
        for (; column < ref.column; ++column) csv += ',';
        csv += CsvField(cell.value);
        any = true;
    });
    if (any) csv += "\r\n";
    return csv;
}

// Written under a fresh name and renamed into place, so that a link planted at the name is replaced, not
// followed, and a reader never sees half a file.
void WriteFile(const fs::path& path, const std::string& content) {
    std::random_device random;
    const fs::path temporary = path.parent_path() / fmt::format(".{:08x}.partial", random());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out.flush()) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            throw HostError(HostText("无法写入 {0}。", path.string()));
        }
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) {
        fs::remove(temporary, error);
        throw HostError(HostText("无法写入 {0}。", path.string()));
    }
}

}  // namespace

void ShowCells(const Workspace& workspace, const CommandArgs& args, Output& output) {
    const suite::Workbook book = ReadWorkbookFile(workspace.Resolve(args.file));
    if (book.SheetCount() == 0) throw HostError(HostText("工作簿中没有工作表。"), failure::kWorkbook);
    const Area area = ParseArea(book, args.value);

    std::vector<std::array<std::string, 4>> table{{HostText("单元格"), HostText("值"), HostText("公式"), HostText("格式")}};
    output.List("cells");
    size_t cells = 0;
    for (size_t index = area.first; index <= area.last; ++index) {
        const suite::Sheet& sheet = book.SheetAt(index);
        sheet.ForEachCellIn(area.from, area.to, [&](CellRef ref, const suite::Cell& cell) {
            if (IsBlank(cell)) return;
            ++cells;
            // The cell's number format; the general one, which most cells have, goes without saying.
            std::string format = book.Formats().At(cell.style).numberFormat;
            if (format == "General") format.clear();
            if (output.Json()) {
                output.Item("cells", "cell", {},
                            {{"sheet", sheet.Name()}, {"cell", ref.Text()}, {"value", CellJson(cell.value)},
                             {"formula", cell.formula}, {"format", format}});
            } else {
                // Marked before the columns are measured, so that they line up as they are shown.
                table.push_back({TerminalText(sheet.Name() + "!" + ref.Text(), LineBreaks::Mark),
                                 TerminalText(CellText(cell.value), LineBreaks::Mark),
                                 TerminalText(cell.formula, LineBreaks::Mark), TerminalText(format, LineBreaks::Mark)});
            }
        });
    }
    if (!output.Json()) {
        std::array<size_t, 4> widths{};
        for (const auto& line : table)
            for (size_t c = 0; c < 4; ++c) widths[c] = std::max(widths[c], ui::DisplayWidth(line[c]));
        for (const auto& line : table) {
            std::string text;
            for (size_t c = 0; c < 4; ++c) text += c + 1 < 4 ? ui::PadToWidth(line[c], widths[c] + 2) : line[c];
            while (!text.empty() && text.back() == ' ') text.pop_back();
            output.Line(text);
        }
    }
    output.Result(Variant(static_cast<int32_t>(cells)));
}

void ExportCsv(const Workspace& workspace, const CommandArgs& args, Output& output) {
    const suite::Workbook book = ReadWorkbookFile(workspace.Resolve(args.file));
    const fs::path folder(args.directory);
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error))
        throw HostError(HostText("无法创建文件夹 {0}。", folder.string()));
    std::set<std::string> taken;
    output.List("files");
    for (size_t index = 0; index < book.SheetCount(); ++index) {
        const suite::Sheet& sheet = book.SheetAt(index);
        const std::string stem = SafeFileStem(sheet.Name());
        std::string name = stem + ".csv";
        for (int n = 2; !taken.insert(name).second; ++n) name = fmt::format("{} ({}).csv", stem, n);
        const fs::path path = folder / name;
        WriteFile(path, SheetCsv(sheet));
        output.Item("files", "exported", fmt::format("{}: {}", sheet.Name(), path.string()),
                    {{"sheet", sheet.Name()}, {"file", path.string()}});
    }
    output.Result(Variant(static_cast<int32_t>(book.SheetCount())));
}

}  // namespace torvane::host
