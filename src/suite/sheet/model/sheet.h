// One sheet of a workbook: its tab name, its defined names, its cells and its design. A cell holds a value
// (a number as Double, a text, a Boolean or an error value) and, when it is a formula cell, the formula with
// the value it last gave, and the index of its format in the workbook's CellFormats. A cell without value,
// formula and format (format 0) does not exist; a formatted cell without value is a blank that keeps its
// look. Cells are visited row by row. Rich text runs and array formulas, which few cells have, are kept
// beside the cells so that the others pay nothing for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/variant.h"
#include "suite/sheet/model/cell_range.h"
#include "suite/sheet/model/cell_ref.h"
#include "suite/sheet/model/defined_names.h"
#include "suite/sheet/model/rich_text.h"
#include "suite/sheet/model/sheet_design.h"

namespace torvane::suite {

struct Cell {
    int32_t column = 1;
    uint32_t style = 0;   // the cell's format in the workbook's CellFormats
    Variant value;        // Empty, Double, String, Boolean or Error
    std::string formula;  // "=SUM(A1:A3)"; empty for a value cell

    friend bool operator==(const Cell&, const Cell&) = default;
};

class Sheet {
public:
    explicit Sheet(std::string name) : name_(std::move(name)) {}

    [[nodiscard]] const std::string& Name() const { return name_; }
    [[nodiscard]] const NameTable& Names() const { return names_; }

    [[nodiscard]] const Cell* Find(CellRef ref) const;
    // The cell's value (for a formula cell the value it last gave); Empty where there is no cell.
    [[nodiscard]] Variant Value(CellRef ref) const;
    [[nodiscard]] Variant Value(std::string_view address) const { return Value(CellRef::FromText(address)); }
    [[nodiscard]] std::string Formula(CellRef ref) const;

    // A value cell: Integer, Long, Double and Date become numbers (Double; a Date as its serial number in
    // the 1900 date system), Null and Empty clear the cell; an infinite or undefined number becomes #NUM!.
    // Objects and arrays fail with error 13, a text that is no UTF-8 with sheet_errc::kInvalidText. The
    // cell keeps its format and loses its rich text and array formula.
    void SetValue(CellRef ref, const Variant& value);
    void SetValue(std::string_view address, const Variant& value) { SetValue(CellRef::FromText(address), value); }
    // A formula cell; a formula without its equals sign gets one. An empty formula ("" or "=") makes a
    // value cell. The cell keeps its format.
    void SetFormula(CellRef ref, std::string_view formula, const Variant& cachedValue = {});
    void SetFormula(std::string_view address, std::string_view formula, const Variant& cachedValue = {}) {
        SetFormula(CellRef::FromText(address), formula, cachedValue);
    }
    // The value that a formula cell gave at its last calculation; the formula stays.
    void SetCachedValue(CellRef ref, const Variant& value);
    // Clears the cell's contents (value, formula, rich text, array formula); its format stays.
    void Clear(CellRef ref);

    // The cell's format; 0 (the default) where there is no cell.
    [[nodiscard]] uint32_t Style(CellRef ref) const;
    // Gives the cell a format, an index into the workbook's CellFormats, keeping its contents. A cell
    // left without value, formula and format goes.
    void SetStyle(CellRef ref, uint32_t style);

    // A text cell of several runs; its value is the runs' text. A text of one plain run is a plain text.
    void SetRichText(CellRef ref, RichText text);
    // The runs of a rich text cell; null for any other cell.
    [[nodiscard]] const RichText* RichTextAt(CellRef ref) const;
    [[nodiscard]] const std::map<CellRef, RichText>& RichTexts() const { return richTexts_; }

    // An array formula: the cell at the upper left of the range holds the formula, which fills the range. A
    // dynamic one's range is where its array last spilled: each recalculation sizes it anew.
    void SetArrayFormula(CellRange range, std::string_view formula, const Variant& cachedValue = {},
                         bool dynamic = false);
    // Where the dynamic array of the formula cell at the range's upper left spills now.
    void SetSpillArea(CellRange range);
    [[nodiscard]] bool IsDynamicArray(CellRef ref) const { return dynamicArrays_.count(ref) > 0; }
    // The ranges of the array formulas by the cell that holds each formula.
    [[nodiscard]] const std::map<CellRef, CellRange>& ArrayFormulas() const { return arrayFormulas_; }

    [[nodiscard]] SheetDesign& Design() { return design_; }
    [[nodiscard]] const SheetDesign& Design() const { return design_; }
    // For the readers of the content forms, which meet rows in order: a whole row below the last one, its
    // cells from left to right with values in the model's kinds (Empty only in a formula cell or a
    // formatted one). Fails when they are not so, leaving the sheet as it was.
    void AppendRow(int32_t row, std::vector<Cell> cells);

    [[nodiscard]] size_t CellCount() const { return cellCount_; }
    // The last row that holds a cell; 0 for an empty sheet.
    [[nodiscard]] int32_t LastRow() const { return rows_.empty() ? 0 : rows_.rbegin()->first; }
    // Calls visit(CellRef, const Cell&) for every cell, row by row, each row from left to right.
    template <class Visit>
    void ForEachCell(Visit&& visit) const {
        for (const auto& [row, cells] : rows_)
            for (const Cell& cell : cells) visit(CellRef{row, cell.column}, cell);
    }

    // The same for the cells within the area from first to last (corners included).
    template <class Visit>
    void ForEachCellIn(CellRef first, CellRef last, Visit&& visit) const {
        for (auto row = rows_.lower_bound(first.row); row != rows_.end() && row->first <= last.row; ++row)
            for (const Cell& cell : row->second)
                if (cell.column >= first.column && cell.column <= last.column) visit(CellRef{row->first, cell.column}, cell);
    }

    friend bool operator==(const Sheet&, const Sheet&) = default;

private:
    friend class Workbook;
    // The cell at ref, made when missing.
    Cell& Place(CellRef ref);
    Cell* FindMutable(CellRef ref);
    // Removes the cell when it holds nothing and has the default format.
    void DropIfBare(CellRef ref);

    std::string name_;
    NameTable names_;
    using Rows = std::map<int32_t, std::vector<Cell>>;
    // The row that the last lookup found. A formula reads mostly the cells of its own row, and a
    // recalculation goes row by row, so most lookups find their row here without a search of the map. A
    // copy of the sheet starts without one, and sheets compare equal whatever they last looked up. Like the
    // rest of a sheet, not for threads reading it at once.
    class LastRowFound {
    public:
        LastRowFound() = default;
        LastRowFound(const LastRowFound&) {}
        // The rows moved away take their nodes along: neither sheet keeps the row.
        LastRowFound(LastRowFound&& other) noexcept { other.row_ = nullptr; }
        LastRowFound& operator=(const LastRowFound&) {
            row_ = nullptr;
            return *this;
        }
        LastRowFound& operator=(LastRowFound&& other) noexcept {
            row_ = other.row_ = nullptr;
            return *this;
        }
        friend bool operator==(const LastRowFound&, const LastRowFound&) { return true; }
        [[nodiscard]] const Rows::value_type* Get() const { return row_; }
        void Set(const Rows::value_type* row) const { row_ = row; }

    private:
        mutable const Rows::value_type* row_ = nullptr;
    };

    // Rows by number, each with its cells in column order: loading appends, and a filled row stays short.
    Rows rows_;
    LastRowFound lastRowFound_;
    size_t cellCount_ = 0;
    std::map<CellRef, RichText> richTexts_;
    std::map<CellRef, CellRange> arrayFormulas_;
    std::set<CellRef> dynamicArrays_;  // those of arrayFormulas_ that spill
    SheetDesign design_;
};

// A cell value in the model's kinds (see Sheet::SetValue).
[[nodiscard]] Variant CellValueOf(const Variant& value);

}  // namespace torvane::suite
