#include "host/recalc_command.h"

#include <iostream>
#include <string>
#include <vector>

#include "host/function_cells.h"
#include "host/host_text.h"
#include "suite/sheet/xlsx/xlsx_writer.h"

namespace torvane::host {

void RecalculateWorkbook(const Workspace& workspace, const CommandArgs& args, Output& output) {
    const auto path = workspace.Resolve(args.file);
    suite::Workbook book = ReadWorkbookFile(path);
    const auto circular = RecalculateKeepingFunctions(book);
    workspace.Replace(path, suite::WriteXlsx(book));

    size_t formulas = 0;
    output.List("errors");
    for (size_t sheet = 0; sheet < book.SheetCount(); ++sheet)
        book.SheetAt(sheet).ForEachCell([&](suite::CellRef ref, const suite::Cell& cell) {
            if (cell.formula.empty()) return;
            ++formulas;
            if (cell.value.Type() != VarType::Error) return;
            const std::string place = PlaceText(book, sheet, ref.Text());
            output.Item("errors", "error", place + " = " + CellText(cell.value),
                        {{"sheet", book.SheetAt(sheet).Name()}, {"cell", ref.Text()}, {"value", CellText(cell.value)}});
        });
    output.List("circular");
    std::string circle;
    for (const auto& [sheet, ref] : circular) {
        const std::string place = PlaceText(book, sheet, ref.Text());
        circle += (circle.empty() ? "" : ", ") + place;
        output.Item("circular", "circular", place, {{"sheet", book.SheetAt(sheet).Name()}, {"cell", ref.Text()}});
    }
    // A workbook that iterates has its circles on purpose.
    if (!circular.empty() && !book.Design().calculation.iterate)
        std::cerr << "torvane: " << HostText("循环引用：{0}。工作簿未启用迭代计算，这些单元格显示 0。", circle) << '\n';
    output.Field("formulas", std::to_string(formulas), formulas);
    output.Result(Variant(true));
}

}  // namespace torvane::host
