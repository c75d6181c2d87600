#include "dialogs/common/template_grid.h"

#include "dataservices/cycles.h"
#include "localisation/resource_strings.h"

namespace torvane {

void InitTemplateGrid(ZQGrid& grid) {
    grid.SetRows(1);
    grid.SetCols(4);
    grid.SetColumnKind(1, ZQGrid::kCellCheckBox);
    grid.SetColumnReadOnly(1, false);
    for (int32_t col = 2; col <= 4; ++col) {
        grid.SetColumnKind(col, ZQGrid::kCellText);
        grid.SetColumnReadOnly(col, true);
    }
    for (int32_t col = 1; col <= 4; ++col) grid.SetColumnFormatAttribute(col, 1);
    grid.SetAppearanceSetting(1, 4);
    grid.SetAppearanceSetting(2, 4);
    grid.SetOption(8, true);
    grid.SetColumnsSetting(0);

    grid.SetCellText(1, 1, LoadResString("代码"));
    grid.SetCellText(1, 2, LoadResString("报表名称"));
    grid.SetCellText(1, 3, LoadResString("报表周期"));
    grid.SetCellText(1, 4, LoadResString("修改日期"));
    grid.SetCellKind(1, 1, ZQGrid::kCellText);

    // Fractions of the grid's own width, together 10/9 of it, as the grid has always been laid out.
    const double width = grid.Width();
    grid.SetColumnWidth(1, static_cast<float>(width / 9));
    grid.SetColumnWidth(2, static_cast<float>(width / 2));
    grid.SetColumnWidth(3, static_cast<float>(width / 6));
    grid.SetColumnWidth(4, static_cast<float>(width / 3));
}

void ShowTemplateRow(ZQGrid& grid, int32_t row, int32_t recordIndex, const TemplateRecord& record,
                     const std::string& dateText, int32_t number) {
    // The link first: a row whose texts could not all be written still leads to the record it begins to show.
    grid.SetRowData(row, recordIndex);
    grid.SetCellText(row, 1, record.FRptGroupNum);
    grid.SetCellText(row, 2, record.FRptGroupName);
    grid.SetCellText(row, 3, CycleName(record.FCycleID));
    grid.SetCellText(row, 4, dateText);
    grid.SetCellNumber(row, 1, number);
}

void SetAllChecks(ZQGrid& grid, bool checked) {
    for (int32_t row = 2; row <= grid.Rows(); ++row) grid.SetCellCheck(row, checked);
}

// The grid answers true when an ascending sort changed the order; a click on a column that is sorted already
// therefore sorts it the other way.
void SortByHeader(ZQGrid& grid, int32_t row, int32_t col) {
    if (row != 1 || col < 1 || col > 3) return;
    const int32_t rows = grid.Rows();
    if (grid.Sort(col, 2, rows, ZQGrid::kSortAscending))
        grid.Sort(col, 2, rows, ZQGrid::kSortAscending);
    else
        grid.Sort(col, 2, rows, ZQGrid::kSortDescending);
}

}  // namespace torvane
