// What a workbook carries besides its sheets and names: its document properties, its windows, and the
// parts that the model keeps without understanding them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/variant.h"
#include "suite/sheet/model/cell_ref.h"
#include "suite/sheet/model/kept_content.h"

namespace torvane::suite {

// The properties that file managers and the spreadsheet programs' property dialogs show. Times are texts
// in the W3C form of ISO 8601, "2024-05-31T08:00:00Z", as the workbook gave them.
struct DocumentProperties {
    std::string title, subject, creator, keywords, description, lastModifiedBy, category, language, revision;
    std::string created, modified;
    // The program that wrote the workbook, which other programs go by in how they read some of it.
    std::string application, applicationVersion;
    std::string company, manager;

    friend bool operator==(const DocumentProperties&, const DocumentProperties&) = default;
};

// A window onto the workbook: which sheet is active, which tab is the first one shown, the window's place.
struct WorkbookView {
    std::string visibility;
    std::optional<bool> minimized, showHorizontalScroll, showVerticalScroll, showSheetTabs;
    std::optional<int32_t> xWindow, yWindow, windowWidth, windowHeight, tabRatio;
    std::optional<int32_t> firstSheet, activeTab;  // sheet indexes from 0
    std::optional<bool> autoFilterDateGrouping;

    friend bool operator==(const WorkbookView&, const WorkbookView&) = default;
};

// The workbook's settings besides its date system, which the workbook holds itself.
struct WorkbookProperties {
    std::string showObjects;  // "all", "placeholders", "none"
    std::optional<bool> showBorderUnselectedTables, filterPrivacy, promptedSolutions, showInkAnnotation, backupFile,
        saveExternalLinkValues;
    std::string updateLinks, codeName;
    std::optional<bool> hidePivotFieldList, showPivotChartFilter, allowRefreshQuery, publishItems, checkCompatibility,
        autoCompressPictures, refreshAllConnections;
    std::optional<int32_t> defaultThemeVersion;

    friend bool operator==(const WorkbookProperties&, const WorkbookProperties&) = default;
};

// A sheet without cells that the model keeps as it is (a chart sheet, a dialog sheet): its place among
// the tabs, its name and state, and the id of the kept relationship to its part.
struct KeptSheet {
    int32_t position = 0;
    std::string name;
    std::string state;  // "hidden", "veryHidden", or empty for a visible sheet
    std::string relationship;

    friend bool operator==(const KeptSheet&, const KeptSheet&) = default;
};

// How the workbook's formulas are to be calculated, as its calculation properties say: whether circles of
// formulas are iterated, at most how many times, and the change below which the iteration stops. Read
// from the workbook's kept element, which is what goes back into the file.
struct CalculationSettings {
    bool iterate = false;
    int32_t iterateCount = 100;
    double iterateDelta = 0.001;

    friend bool operator==(const CalculationSettings&, const CalculationSettings&) = default;
};

// The values of another workbook that formulas read ([1]Sheet1!A1 reads the first), as the application that
// wrote this workbook last saw them: its sheets' names and the cells read, by sheet index and cell. Read from
// the kept parts of the links, which go back into the file as they came.
struct ExternalBook {
    std::vector<std::string> sheets;
    std::map<std::pair<size_t, CellRef>, Variant> cells;

    friend bool operator==(const ExternalBook&, const ExternalBook&) = default;
};

struct WorkbookDesign {
    DocumentProperties properties;
    WorkbookProperties settings;
    CalculationSettings calculation;
    std::vector<ExternalBook> externalBooks;  // in the order that formulas number them from 1
    std::vector<WorkbookView> views;
    std::vector<KeptSheet> keptSheets;  // by position
    KeptContent kept;

    friend bool operator==(const WorkbookDesign&, const WorkbookDesign&) = default;
};

}  // namespace torvane::suite
