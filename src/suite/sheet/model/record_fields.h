// The fields of the document model's plain records, each listed once, under the name and at the place that
// the current workbook form (.xlsx) gives it. Both content forms walk these lists: the xlsx reader and
// writer turn each entry into an attribute or a child element, the stored form encodes the same fields in
// the same order. A field added to a record here therefore travels through both forms at once, and the
// order of a list is the order of the current form's schema as well as part of the stored layout (a
// changed list is a new stored version).
//
// A walker offers:
//   Attribute(name, field)          an attribute of the record's element
//   Value(name, field[, whenBare])  a child element that holds the field in val (<b val="0"/>); whenBare is
//                                   what a child without val means (<b/> is true, <u/> is "single")
//   TextElement(name, field)        a child element that holds the field as its text
//   Texts(name, list)               one such child for each text of the list
//   Record(name, record)            a child element that is a record of its own; left out while the record
//                                   is as a new one is, or, for an optional record, while it is empty
//   Records(name, list)             one child record for each of the list; CountedRecords also gives their
//                                   number in the parent's count attribute
//   ExternalTarget(field)           an outside address, which the current form keeps as a relationship
// Fields are std::string (empty when absent), std::optional of bool, int32_t or double, or int32_t.
#pragma once

#include "suite/sheet/model/cell_format.h"
#include "suite/sheet/model/sheet_design.h"
#include "suite/sheet/model/workbook_design.h"

namespace torvane::suite {

template <class Io>
void Fields(Io& io, Color& c) {
    io.Attribute("auto", c.automatic);
    io.Attribute("rgb", c.rgb);
    io.Attribute("indexed", c.indexed);
    io.Attribute("theme", c.theme);
    io.Attribute("tint", c.tint);
}

// A font of a format is named in <name>, the font of a run of rich text in <rFont>.
template <class Io>
void FontFields(Io& io, Font& f, const char* nameElement) {
    io.Value("b", f.bold, true);
    io.Value("i", f.italic, true);
    io.Value("strike", f.strike, true);
    io.Value("condense", f.condense, true);
    io.Value("extend", f.extend, true);
    io.Value("outline", f.outline, true);
    io.Value("shadow", f.shadow, true);
    io.Value("u", f.underline, "single");
    io.Value("vertAlign", f.verticalAlign);
    io.Value("sz", f.size);
    io.Record("color", f.color);
    io.Value(nameElement, f.name);
    io.Value("family", f.family);
    io.Value("charset", f.charset);
    io.Value("scheme", f.scheme);
}

template <class Io>
void Fields(Io& io, Font& f) {
    FontFields(io, f, "name");
}

template <class Io>
void Fields(Io& io, PatternFill& f) {
    io.Attribute("patternType", f.patternType);
    io.Record("fgColor", f.foreground);
    io.Record("bgColor", f.background);
}

template <class Io>
void Fields(Io& io, GradientStop& s) {
    io.Attribute("position", s.position);
    io.Record("color", s.color);
}

template <class Io>
void Fields(Io& io, GradientFill& f) {
    io.Attribute("type", f.type);
    io.Attribute("degree", f.degree);
    io.Attribute("left", f.left);
    io.Attribute("right", f.right);
    io.Attribute("top", f.top);
    io.Attribute("bottom", f.bottom);
    io.Records("stop", f.stops);
}

template <class Io>
void Fields(Io& io, Fill& f) {
    io.Record("patternFill", f.pattern);
    io.Record("gradientFill", f.gradient);
}

template <class Io>
void Fields(Io& io, BorderLine& b) {
    io.Attribute("style", b.style);
    io.Record("color", b.color);
}

template <class Io>
void Fields(Io& io, Border& b) {
    io.Attribute("diagonalUp", b.diagonalUp);
    io.Attribute("diagonalDown", b.diagonalDown);
    io.Attribute("outline", b.outline);
    io.Record("left", b.left);
    io.Record("right", b.right);
    io.Record("top", b.top);
    io.Record("bottom", b.bottom);
    io.Record("diagonal", b.diagonal);
    io.Record("vertical", b.vertical);
    io.Record("horizontal", b.horizontal);
}

template <class Io>
void Fields(Io& io, Alignment& a) {
    io.Attribute("horizontal", a.horizontal);
    io.Attribute("vertical", a.vertical);
    io.Attribute("textRotation", a.textRotation);
    io.Attribute("wrapText", a.wrapText);
    io.Attribute("indent", a.indent);
    io.Attribute("relativeIndent", a.relativeIndent);
    io.Attribute("justifyLastLine", a.justifyLastLine);
    io.Attribute("shrinkToFit", a.shrinkToFit);
    io.Attribute("readingOrder", a.readingOrder);
}

template <class Io>
void Fields(Io& io, Protection& p) {
    io.Attribute("locked", p.locked);
    io.Attribute("hidden", p.hidden);
}

// The attributes of a cell format's <xf> besides the ids of its parts, which the current form files in
// tables of their own, and its alignment and protection.
template <class Io>
void FormatFlagFields(Io& io, CellFormat& f) {
    io.Attribute("quotePrefix", f.quotePrefix);
    io.Attribute("pivotButton", f.pivotButton);
    io.Attribute("applyNumberFormat", f.applyNumberFormat);
    io.Attribute("applyFont", f.applyFont);
    io.Attribute("applyFill", f.applyFill);
    io.Attribute("applyBorder", f.applyBorder);
    io.Attribute("applyAlignment", f.applyAlignment);
    io.Attribute("applyProtection", f.applyProtection);
    io.Record("alignment", f.alignment);
    io.Record("protection", f.protection);
}

template <class Io>
void Fields(Io& io, NamedStyle& s) {
    io.Attribute("name", s.name);
    io.Attribute("xfId", s.format);
    io.Attribute("builtinId", s.builtinId);
    io.Attribute("iLevel", s.outlineLevel);
    io.Attribute("hidden", s.hidden);
    io.Attribute("customBuiltin", s.customBuiltin);
}

template <class Io>
void Fields(Io& io, NumberFormatCode& n) {
    io.Attribute("numFmtId", n.id);
    io.Attribute("formatCode", n.code);
}

template <class Io>
void Fields(Io& io, DifferentialFormat& d) {
    io.Record("font", d.font);
    io.Record("numFmt", d.numberFormat);
    io.Record("fill", d.fill);
    io.Record("alignment", d.alignment);
    io.Record("border", d.border);
    io.Record("protection", d.protection);
}

template <class Io>
void Fields(Io& io, OutlineProperties& o) {
    io.Attribute("applyStyles", o.applyStyles);
    io.Attribute("summaryBelow", o.summaryBelow);
    io.Attribute("summaryRight", o.summaryRight);
    io.Attribute("showOutlineSymbols", o.showOutlineSymbols);
}

template <class Io>
void Fields(Io& io, PageSetupProperties& p) {
    io.Attribute("autoPageBreaks", p.autoPageBreaks);
    io.Attribute("fitToPage", p.fitToPage);
}

template <class Io>
void Fields(Io& io, SheetProperties& p) {
    io.Attribute("syncHorizontal", p.syncHorizontal);
    io.Attribute("syncVertical", p.syncVertical);
    io.Attribute("syncRef", p.syncRef);
    io.Attribute("transitionEvaluation", p.transitionEvaluation);
    io.Attribute("transitionEntry", p.transitionEntry);
    io.Attribute("published", p.published);
    io.Attribute("codeName", p.codeName);
    io.Attribute("filterMode", p.filterMode);
    io.Attribute("enableFormatConditionsCalculation", p.enableFormatConditionsCalculation);
    io.Record("tabColor", p.tabColor);
    io.Record("outlinePr", p.outline);
    io.Record("pageSetUpPr", p.pageSetup);
}

template <class Io>
void Fields(Io& io, SheetFormat& f) {
    io.Attribute("baseColWidth", f.baseColumnWidth);
    io.Attribute("defaultColWidth", f.defaultColumnWidth);
    io.Attribute("defaultRowHeight", f.defaultRowHeight);
    io.Attribute("customHeight", f.customHeight);
    io.Attribute("zeroHeight", f.zeroHeight);
    io.Attribute("thickTop", f.thickTop);
    io.Attribute("thickBottom", f.thickBottom);
    io.Attribute("outlineLevelRow", f.outlineLevelRow);
    io.Attribute("outlineLevelCol", f.outlineLevelColumn);
}

template <class Io>
void Fields(Io& io, ColumnRange& c) {
    io.Attribute("min", c.first);
    io.Attribute("max", c.last);
    io.Attribute("width", c.width);
    io.Attribute("style", c.style);
    io.Attribute("hidden", c.hidden);
    io.Attribute("bestFit", c.bestFit);
    io.Attribute("customWidth", c.customWidth);
    io.Attribute("phonetic", c.phonetic);
    io.Attribute("outlineLevel", c.outlineLevel);
    io.Attribute("collapsed", c.collapsed);
}

// The attributes of a <row> besides its number.
template <class Io>
void Fields(Io& io, RowFormat& r) {
    io.Attribute("s", r.style);
    io.Attribute("customFormat", r.customFormat);
    io.Attribute("ht", r.height);
    io.Attribute("hidden", r.hidden);
    io.Attribute("customHeight", r.customHeight);
    io.Attribute("outlineLevel", r.outlineLevel);
    io.Attribute("collapsed", r.collapsed);
    io.Attribute("thickTop", r.thickTop);
    io.Attribute("thickBot", r.thickBottom);
    io.Attribute("ph", r.phonetic);
}

template <class Io>
void Fields(Io& io, Pane& p) {
    io.Attribute("xSplit", p.xSplit);
    io.Attribute("ySplit", p.ySplit);
    io.Attribute("topLeftCell", p.topLeftCell);
    io.Attribute("activePane", p.activePane);
    io.Attribute("state", p.state);
}

template <class Io>
void Fields(Io& io, Selection& s) {
    io.Attribute("pane", s.pane);
    io.Attribute("activeCell", s.activeCell);
    io.Attribute("activeCellId", s.activeCellId);
    io.Attribute("sqref", s.sqref);
}

template <class Io>
void Fields(Io& io, SheetView& v) {
    io.Attribute("windowProtection", v.windowProtection);
    io.Attribute("showFormulas", v.showFormulas);
    io.Attribute("showGridLines", v.showGridLines);
    io.Attribute("showRowColHeaders", v.showRowColHeaders);
    io.Attribute("showZeros", v.showZeros);
    io.Attribute("rightToLeft", v.rightToLeft);
    io.Attribute("tabSelected", v.tabSelected);
    io.Attribute("showRuler", v.showRuler);
    io.Attribute("showOutlineSymbols", v.showOutlineSymbols);
    io.Attribute("defaultGridColor", v.defaultGridColor);
    io.Attribute("showWhiteSpace", v.showWhiteSpace);
    io.Attribute("view", v.view);
    io.Attribute("topLeftCell", v.topLeftCell);
    io.Attribute("colorId", v.colorId);
    io.Attribute("zoomScale", v.zoomScale);
    io.Attribute("zoomScaleNormal", v.zoomScaleNormal);
    io.Attribute("zoomScaleSheetLayoutView", v.zoomScaleSheetLayoutView);
    io.Attribute("zoomScalePageLayoutView", v.zoomScalePageLayoutView);
    io.Attribute("workbookViewId", v.workbookViewId);
    io.Record("pane", v.pane);
    io.Records("selection", v.selections);
}

template <class Io>
void Fields(Io& io, SheetProtection& p) {
    io.Attribute("password", p.password);
    io.Attribute("algorithmName", p.algorithmName);
    io.Attribute("hashValue", p.hashValue);
    io.Attribute("saltValue", p.saltValue);
    io.Attribute("spinCount", p.spinCount);
    io.Attribute("sheet", p.sheet);
    io.Attribute("objects", p.objects);
    io.Attribute("scenarios", p.scenarios);
    io.Attribute("formatCells", p.formatCells);
    io.Attribute("formatColumns", p.formatColumns);
    io.Attribute("formatRows", p.formatRows);
    io.Attribute("insertColumns", p.insertColumns);
    io.Attribute("insertRows", p.insertRows);
    io.Attribute("insertHyperlinks", p.insertHyperlinks);
    io.Attribute("deleteColumns", p.deleteColumns);
    io.Attribute("deleteRows", p.deleteRows);
    io.Attribute("selectLockedCells", p.selectLockedCells);
    io.Attribute("sort", p.sort);
    io.Attribute("autoFilter", p.autoFilter);
    io.Attribute("pivotTables", p.pivotTables);
    io.Attribute("selectUnlockedCells", p.selectUnlockedCells);
}

template <class Io>
void Fields(Io& io, Hyperlink& h) {
    io.Attribute("ref", h.ref);
    io.ExternalTarget(h.target);
    io.Attribute("location", h.location);
    io.Attribute("tooltip", h.tooltip);
    io.Attribute("display", h.display);
}

template <class Io>
void Fields(Io& io, DataValidation& v) {
    io.Attribute("type", v.type);
    io.Attribute("errorStyle", v.errorStyle);
    io.Attribute("imeMode", v.imeMode);
    io.Attribute("operator", v.operation);
    io.Attribute("allowBlank", v.allowBlank);
    io.Attribute("showDropDown", v.showDropDown);
    io.Attribute("showInputMessage", v.showInputMessage);
    io.Attribute("showErrorMessage", v.showErrorMessage);
    io.Attribute("errorTitle", v.errorTitle);
    io.Attribute("error", v.error);
    io.Attribute("promptTitle", v.promptTitle);
    io.Attribute("prompt", v.prompt);
    io.Attribute("sqref", v.sqref);
    io.TextElement("formula1", v.formula1);
    io.TextElement("formula2", v.formula2);
}

template <class Io>
void Fields(Io& io, DataValidations& v) {
    io.Attribute("disablePrompts", v.disablePrompts);
    io.Attribute("xWindow", v.xWindow);
    io.Attribute("yWindow", v.yWindow);
    io.CountedRecords("dataValidation", v.rules);
}

template <class Io>
void Fields(Io& io, ConditionalValue& v) {
    io.Attribute("type", v.type);
    io.Attribute("val", v.value);
    io.Attribute("gte", v.greaterOrEqual);
}

template <class Io>
void Fields(Io& io, ColorScale& s) {
    io.Records("cfvo", s.thresholds);
    io.Records("color", s.colors);
}

template <class Io>
void Fields(Io& io, DataBar& b) {
    io.Attribute("minLength", b.minLength);
    io.Attribute("maxLength", b.maxLength);
    io.Attribute("showValue", b.showValue);
    io.Records("cfvo", b.thresholds);
    io.Record("color", b.color);
}

template <class Io>
void Fields(Io& io, IconSet& s) {
    io.Attribute("iconSet", s.iconSet);
    io.Attribute("showValue", s.showValue);
    io.Attribute("percent", s.percent);
    io.Attribute("reverse", s.reverse);
    io.Records("cfvo", s.thresholds);
}

template <class Io>
void Fields(Io& io, ConditionalRule& r) {
    io.Attribute("type", r.type);
    io.Attribute("dxfId", r.differentialFormat);
    io.Attribute("priority", r.priority);
    io.Attribute("stopIfTrue", r.stopIfTrue);
    io.Attribute("aboveAverage", r.aboveAverage);
    io.Attribute("percent", r.percent);
    io.Attribute("bottom", r.bottom);
    io.Attribute("operator", r.operation);
    io.Attribute("text", r.text);
    io.Attribute("timePeriod", r.timePeriod);
    io.Attribute("rank", r.rank);
    io.Attribute("stdDev", r.stdDev);
    io.Attribute("equalAverage", r.equalAverage);
    io.Texts("formula", r.formulas);
    io.Record("colorScale", r.colorScale);
    io.Record("dataBar", r.dataBar);
    io.Record("iconSet", r.iconSet);
    if (io.Since(3)) io.KeptElement("extLst", r.extensions);
}

template <class Io>
void Fields(Io& io, ConditionalFormat& f) {
    io.Attribute("pivot", f.pivot);
    io.Attribute("sqref", f.sqref);
    io.Records("cfRule", f.rules);
    if (io.Since(3)) io.KeptElement("extLst", f.extensions);
}

template <class Io>
void Fields(Io& io, PrintOptions& p) {
    io.Attribute("horizontalCentered", p.horizontalCentered);
    io.Attribute("verticalCentered", p.verticalCentered);
    io.Attribute("headings", p.headings);
    io.Attribute("gridLines", p.gridLines);
    io.Attribute("gridLinesSet", p.gridLinesSet);
}

template <class Io>
void Fields(Io& io, PageMargins& m) {
    io.Attribute("left", m.left);
    io.Attribute("right", m.right);
    io.Attribute("top", m.top);
    io.Attribute("bottom", m.bottom);
    io.Attribute("header", m.header);
    io.Attribute("footer", m.footer);
}

template <class Io>
void Fields(Io& io, PageSetup& p) {
    io.Attribute("paperSize", p.paperSize);
    io.Attribute("paperHeight", p.paperHeight);
    io.Attribute("paperWidth", p.paperWidth);
    io.Attribute("scale", p.scale);
    io.Attribute("firstPageNumber", p.firstPageNumber);
    io.Attribute("fitToWidth", p.fitToWidth);
    io.Attribute("fitToHeight", p.fitToHeight);
    io.Attribute("pageOrder", p.pageOrder);
    io.Attribute("orientation", p.orientation);
    io.Attribute("usePrinterDefaults", p.usePrinterDefaults);
    io.Attribute("blackAndWhite", p.blackAndWhite);
    io.Attribute("draft", p.draft);
    io.Attribute("cellComments", p.cellComments);
    io.Attribute("useFirstPageNumber", p.useFirstPageNumber);
    io.Attribute("errors", p.errors);
    io.Attribute("horizontalDpi", p.horizontalDpi);
    io.Attribute("verticalDpi", p.verticalDpi);
    io.Attribute("copies", p.copies);
    io.Attribute("r:id", p.printerSettings);
}

template <class Io>
void Fields(Io& io, HeaderFooter& h) {
    io.Attribute("differentOddEven", h.differentOddEven);
    io.Attribute("differentFirst", h.differentFirst);
    io.Attribute("scaleWithDoc", h.scaleWithDoc);
    io.Attribute("alignWithMargins", h.alignWithMargins);
    io.TextElement("oddHeader", h.oddHeader);
    io.TextElement("oddFooter", h.oddFooter);
    io.TextElement("evenHeader", h.evenHeader);
    io.TextElement("evenFooter", h.evenFooter);
    io.TextElement("firstHeader", h.firstHeader);
    io.TextElement("firstFooter", h.firstFooter);
}

template <class Io>
void Fields(Io& io, WorkbookView& v) {
    io.Attribute("visibility", v.visibility);
    io.Attribute("minimized", v.minimized);
    io.Attribute("showHorizontalScroll", v.showHorizontalScroll);
    io.Attribute("showVerticalScroll", v.showVerticalScroll);
    io.Attribute("showSheetTabs", v.showSheetTabs);
    io.Attribute("xWindow", v.xWindow);
    io.Attribute("yWindow", v.yWindow);
    io.Attribute("windowWidth", v.windowWidth);
    io.Attribute("windowHeight", v.windowHeight);
    io.Attribute("tabRatio", v.tabRatio);
    io.Attribute("firstSheet", v.firstSheet);
    io.Attribute("activeTab", v.activeTab);
    io.Attribute("autoFilterDateGrouping", v.autoFilterDateGrouping);
}

template <class Io>
void Fields(Io& io, WorkbookProperties& p) {
    io.Attribute("showObjects", p.showObjects);
    io.Attribute("showBorderUnselectedTables", p.showBorderUnselectedTables);
    io.Attribute("filterPrivacy", p.filterPrivacy);
    io.Attribute("promptedSolutions", p.promptedSolutions);
    io.Attribute("showInkAnnotation", p.showInkAnnotation);
    io.Attribute("backupFile", p.backupFile);
    io.Attribute("saveExternalLinkValues", p.saveExternalLinkValues);
    io.Attribute("updateLinks", p.updateLinks);
    io.Attribute("codeName", p.codeName);
    io.Attribute("hidePivotFieldList", p.hidePivotFieldList);
    io.Attribute("showPivotChartFilter", p.showPivotChartFilter);
    io.Attribute("allowRefreshQuery", p.allowRefreshQuery);
    io.Attribute("publishItems", p.publishItems);
    io.Attribute("checkCompatibility", p.checkCompatibility);
    io.Attribute("autoCompressPictures", p.autoCompressPictures);
    io.Attribute("refreshAllConnections", p.refreshAllConnections);
    io.Attribute("defaultThemeVersion", p.defaultThemeVersion);
}

}  // namespace torvane::suite
