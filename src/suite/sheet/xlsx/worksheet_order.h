// The elements of a worksheet part in the order of the current form's schema, and those of them that the
// model holds, which the reader takes and the writer writes anew.
#pragma once

#include <array>
#include <string_view>

namespace torvane::suite::ooxml {

inline constexpr std::array<std::string_view, 39> kWorksheetOrder = {
    "sheetPr",         "dimension",      "sheetViews",    "sheetFormatPr",   "cols",
    "sheetData",       "sheetCalcPr",    "sheetProtection", "protectedRanges", "scenarios",
    "autoFilter",      "sortState",      "dataConsolidate", "customSheetViews", "mergeCells",
    "phoneticPr",      "conditionalFormatting", "dataValidations", "hyperlinks", "printOptions",
    "pageMargins",     "pageSetup",      "headerFooter",  "rowBreaks",       "colBreaks",
    "customProperties", "cellWatches",   "ignoredErrors", "smartTags",       "drawing",
    "legacyDrawing",   "legacyDrawingHF", "drawingHF",    "picture",         "oleObjects",
    "controls",        "webPublishItems", "tableParts",   "extLst",
};

inline constexpr std::array<std::string_view, 15> kModelled = {
    "sheetPr",    "dimension",  "sheetViews",   "sheetFormatPr", "cols",         "sheetData",  "sheetProtection",
    "mergeCells", "conditionalFormatting", "dataValidations", "hyperlinks", "printOptions", "pageMargins",
    "pageSetup",  "headerFooter",
};

// When the sheet has comments, its legacy drawing is their notes', which the writer makes anew.
inline constexpr std::array<std::string_view, 16> kModelledWithNotes = {
    "sheetPr",    "dimension",  "sheetViews",   "sheetFormatPr", "cols",         "sheetData",  "sheetProtection",
    "mergeCells", "conditionalFormatting", "dataValidations", "hyperlinks", "printOptions", "pageMargins",
    "pageSetup",  "headerFooter", "legacyDrawing",
};

}  // namespace torvane::suite::ooxml
