// Everything a sheet carries besides its cells' contents: its columns and rows, merged cells, views,
// comments, hyperlinks, data validations, conditional formats, page set-up and protection, and what the
// model keeps without understanding it. A report template is a designed document, and every member
// company fills that same design, so all of it travels with the workbook.
//
// As with cell formats, the records keep what the content gave: an unset optional or an empty text is a
// field that was not there. Style indexes refer to the workbook's CellFormats. Print areas and print
// titles are no part of this: they are the sheet's defined names _xlnm.Print_Area and _xlnm.Print_Titles.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "suite/sheet/model/cell_format.h"
#include "suite/sheet/model/cell_range.h"
#include "suite/sheet/model/kept_content.h"
#include "suite/sheet/model/rich_text.h"

namespace torvane::suite {

enum class SheetState : uint8_t { Visible = 0, Hidden = 1, VeryHidden = 2 };  // very hidden: only code shows it

struct OutlineProperties {
    std::optional<bool> applyStyles, summaryBelow, summaryRight, showOutlineSymbols;
    friend bool operator==(const OutlineProperties&, const OutlineProperties&) = default;
};

struct PageSetupProperties {
    std::optional<bool> autoPageBreaks;
    std::optional<bool> fitToPage;  // print scaled to the page counts of PageSetup::fitToWidth and fitToHeight
    friend bool operator==(const PageSetupProperties&, const PageSetupProperties&) = default;
};

struct SheetProperties {
    std::optional<bool> syncHorizontal, syncVertical;
    std::string syncRef;
    std::optional<bool> transitionEvaluation, transitionEntry, published;
    std::string codeName;
    std::optional<bool> filterMode, enableFormatConditionsCalculation;
    Color tabColor;
    OutlineProperties outline;
    PageSetupProperties pageSetup;
    friend bool operator==(const SheetProperties&, const SheetProperties&) = default;
};

// The defaults of the sheet's columns and rows.
struct SheetFormat {
    std::optional<int32_t> baseColumnWidth;     // in characters
    std::optional<double> defaultColumnWidth;   // in characters
    std::optional<double> defaultRowHeight;     // in points
    std::optional<bool> customHeight, zeroHeight, thickTop, thickBottom;
    std::optional<int32_t> outlineLevelRow, outlineLevelColumn;
    friend bool operator==(const SheetFormat&, const SheetFormat&) = default;
};

// Columns first to last (from 1) alike.
struct ColumnRange {
    int32_t first = 1;
    int32_t last = 1;
    std::optional<double> width;  // in characters of the default font
    std::optional<int32_t> style;
    std::optional<bool> hidden, bestFit, customWidth, phonetic;
    std::optional<int32_t> outlineLevel;
    std::optional<bool> collapsed;
    friend bool operator==(const ColumnRange&, const ColumnRange&) = default;
};

struct RowFormat {
    std::optional<int32_t> style;  // the format of the row's empty cells
    std::optional<bool> customFormat;
    std::optional<double> height;  // in points
    std::optional<bool> hidden, customHeight;
    std::optional<int32_t> outlineLevel;
    std::optional<bool> collapsed, thickTop, thickBottom, phonetic;
    friend bool operator==(const RowFormat&, const RowFormat&) = default;
};

// Frozen or split panes: xSplit columns and ySplit rows stay in place when frozen.
struct Pane {
    std::optional<double> xSplit, ySplit;
    std::string topLeftCell;  // the first cell of the lower right pane
    std::string activePane;   // "bottomRight", "topRight", "bottomLeft", "topLeft"
    std::string state;        // "frozen", "split", "frozenSplit"
    friend bool operator==(const Pane&, const Pane&) = default;
};

struct Selection {
    std::string pane;
    std::string activeCell;
    std::optional<int32_t> activeCellId;
    std::string sqref;
    friend bool operator==(const Selection&, const Selection&) = default;
};

struct SheetView {
    std::optional<bool> windowProtection, showFormulas, showGridLines, showRowColHeaders, showZeros, rightToLeft,
        tabSelected, showRuler, showOutlineSymbols, defaultGridColor, showWhiteSpace;
    std::string view;  // "normal", "pageBreakPreview", "pageLayout"
    std::string topLeftCell;
    std::optional<int32_t> colorId;
    std::optional<int32_t> zoomScale, zoomScaleNormal, zoomScaleSheetLayoutView, zoomScalePageLayoutView;
    std::optional<int32_t> workbookViewId;
    std::optional<Pane> pane;
    std::vector<Selection> selections;
    friend bool operator==(const SheetView&, const SheetView&) = default;
};

struct SheetProtection {
    std::string password;  // the short hash of the older form, as hex
    std::string algorithmName, hashValue, saltValue;
    std::optional<int32_t> spinCount;
    std::optional<bool> sheet, objects, scenarios, formatCells, formatColumns, formatRows, insertColumns, insertRows,
        insertHyperlinks, deleteColumns, deleteRows, selectLockedCells, sort, autoFilter, pivotTables,
        selectUnlockedCells;
    friend bool operator==(const SheetProtection&, const SheetProtection&) = default;
};

struct Comment {
    std::string author;
    RichText text;
    bool visible = false;  // shown all the time, not only when the pointer rests on the cell
    // Where the note's box lies: "column, x offset, row, y offset" of its upper left and its lower right
    // corner, as the notes' drawing gives them; empty beside the cell.
    std::string anchor;
    // The look of the note's box as its drawing gives it: the shape's style (margins, size, layer) without
    // its visibility, which visible says, its fill colour, and its fill, line and shadow as VML; empty for
    // the look of a new note.
    std::string shapeStyle, fillColor, shapeLook;
    friend bool operator==(const Comment&, const Comment&) = default;
};

struct Hyperlink {
    std::string ref;       // the cell or range that links
    std::string target;    // an outside address ("https://...", "mailto:...", a file)
    std::string location;  // a place in this workbook ("'资产负债表'!A1", a defined name)
    std::string tooltip, display;
    friend bool operator==(const Hyperlink&, const Hyperlink&) = default;
};

struct DataValidation {
    std::string type;  // "whole", "decimal", "list", "date", "time", "textLength", "custom"
    std::string errorStyle, imeMode;
    std::string operation;  // "between", "equal", "greaterThan", ...
    std::optional<bool> allowBlank, showDropDown, showInputMessage, showErrorMessage;
    std::string errorTitle, error, promptTitle, prompt;
    std::string sqref;
    std::string formula1, formula2;  // without their equals sign, as the current form keeps them
    friend bool operator==(const DataValidation&, const DataValidation&) = default;
};

struct DataValidations {
    std::optional<bool> disablePrompts;
    std::optional<int32_t> xWindow, yWindow;
    std::vector<DataValidation> rules;
    friend bool operator==(const DataValidations&, const DataValidations&) = default;
};

// A threshold of a colour scale, data bar or icon set: "min", "max", "num", "percent", "percentile",
// "formula".
struct ConditionalValue {
    std::string type, value;
    std::optional<bool> greaterOrEqual;
    friend bool operator==(const ConditionalValue&, const ConditionalValue&) = default;
};

struct ColorScale {
    std::vector<ConditionalValue> thresholds;
    std::vector<Color> colors;
    friend bool operator==(const ColorScale&, const ColorScale&) = default;
};

struct DataBar {
    std::optional<int32_t> minLength, maxLength;
    std::optional<bool> showValue;
    std::vector<ConditionalValue> thresholds;
    Color color;
    friend bool operator==(const DataBar&, const DataBar&) = default;
};

struct IconSet {
    std::string iconSet;  // "3TrafficLights1", ...
    std::optional<bool> showValue, percent, reverse;
    std::vector<ConditionalValue> thresholds;
    friend bool operator==(const IconSet&, const IconSet&) = default;
};

struct ConditionalRule {
    std::string type;  // "cellIs", "expression", "colorScale", "dataBar", "top10", "containsText", ...
    std::optional<int32_t> differentialFormat;  // index into CellFormats::differentialFormats
    std::optional<int32_t> priority;
    std::optional<bool> stopIfTrue, aboveAverage, percent, bottom;
    std::string operation;  // "lessThan", "between", ...
    std::string text, timePeriod;
    std::optional<int32_t> rank, stdDev;
    std::optional<bool> equalAverage;
    std::vector<std::string> formulas;  // without their equals sign
    std::optional<ColorScale> colorScale;
    std::optional<DataBar> dataBar;
    std::optional<IconSet> iconSet;
    // The rule's extensions as they stand (a data bar's negative values, axis and solid fill), which link
    // it to the newer rule that the sheet's own extensions hold.
    std::string extensions;
    friend bool operator==(const ConditionalRule&, const ConditionalRule&) = default;
};

struct ConditionalFormat {
    std::optional<bool> pivot;
    std::string sqref;
    std::vector<ConditionalRule> rules;
    std::string extensions;  // as they stand
    friend bool operator==(const ConditionalFormat&, const ConditionalFormat&) = default;
};

struct PrintOptions {
    std::optional<bool> horizontalCentered, verticalCentered, headings, gridLines, gridLinesSet;
    friend bool operator==(const PrintOptions&, const PrintOptions&) = default;
};

struct PageMargins {
    std::optional<double> left, right, top, bottom, header, footer;  // in inches
    friend bool operator==(const PageMargins&, const PageMargins&) = default;
};

struct PageSetup {
    std::optional<int32_t> paperSize;  // 9 is A4
    std::string paperHeight, paperWidth;
    std::optional<int32_t> scale, firstPageNumber, fitToWidth, fitToHeight;
    std::string pageOrder;
    std::string orientation;  // "portrait", "landscape"
    std::optional<bool> usePrinterDefaults, blackAndWhite, draft;
    std::string cellComments, errors;
    std::optional<bool> useFirstPageNumber;
    std::optional<int32_t> horizontalDpi, verticalDpi, copies;
    std::string printerSettings;  // the id of the kept relationship to the printer's own settings
    friend bool operator==(const PageSetup&, const PageSetup&) = default;
};

// Headers and footers in the codes of the current form: "&C&\"宋体,Bold\"资产负债表&R第 &P 页".
struct HeaderFooter {
    std::optional<bool> differentOddEven, differentFirst, scaleWithDoc, alignWithMargins;
    std::string oddHeader, oddFooter, evenHeader, evenFooter, firstHeader, firstFooter;
    friend bool operator==(const HeaderFooter&, const HeaderFooter&) = default;
};

struct SheetDesign {
    SheetState state = SheetState::Visible;
    SheetProperties properties;
    SheetFormat format;
    std::vector<ColumnRange> columns;  // in column order, not overlapping
    std::map<int32_t, RowFormat> rows;
    std::vector<CellRange> merges;
    std::vector<SheetView> views;
    std::optional<SheetProtection> protection;
    std::map<CellRef, Comment> comments;
    std::vector<Hyperlink> hyperlinks;
    DataValidations validations;
    std::vector<ConditionalFormat> conditionalFormats;
    PrintOptions printOptions;
    PageMargins margins;
    PageSetup pageSetup;
    HeaderFooter headerFooter;
    KeptXml keptXml;
    std::vector<KeptRelationship> keptRelationships;
    // The formula cells to calculate whenever anything is, whose formulas call what no dependency shows.
    std::set<CellRef> calculateAlways;

    friend bool operator==(const SheetDesign&, const SheetDesign&) = default;
};

}  // namespace torvane::suite
