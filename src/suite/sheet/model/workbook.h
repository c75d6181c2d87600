// The workbook document: named sheets in order, the names of workbook scope, the shared table of cell
// formats, the date system, the document properties and windows, the parts kept without being understood,
// and the name protection that the host's workbook control has (DisableNameProtect): while it is on,
// setting or adding a defined name fails. Both content forms read into and write from this model, the
// formula engine evaluates over it, and the workbook and spreadsheet controls hold one each.
//
// Dates and times in cells are numbers, serial numbers of days with the time of day as the fraction, as
// the workbook keeps them; Date1904 says from when they count. In the 1900 system (the default) serial 1
// is 1900-01-01 and serial 60 the 1900-02-29 that this system keeps for old programs' sake, so from
// 1900-03-01 on a serial equals the automation Date of that day. In the 1904 system serial 0 is
// 1904-01-01, and the same day has a serial 1462 lower. The model never moves the numbers when the flag
// is set: whatever turns a cell's number into a date or back (the formula engine's date functions, a
// number format that shows a date, a reader of dates given as text) reads the flag, and SerialOfDate and
// DateOfSerial do the counting.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/automation/date.h"
#include "suite/sheet/model/cell_format.h"
#include "suite/sheet/model/defined_names.h"
#include "suite/sheet/model/sheet.h"
#include "suite/sheet/model/workbook_design.h"

namespace torvane::suite {

// Where a name lives: the workbook, or the sheet at that index (from 0).
struct NameScope {
    std::optional<size_t> sheet;
    static NameScope OfWorkbook() { return {}; }
    static NameScope OfSheet(size_t index) { return {index}; }
};

class Workbook {
public:
    [[nodiscard]] size_t SheetCount() const { return sheets_.size(); }
    // Sheets from index 0; error 9 beyond the last.
    [[nodiscard]] Sheet& SheetAt(size_t index);
    [[nodiscard]] const Sheet& SheetAt(size_t index) const;
    // The index of the sheet of that tab name, in any letter case.
    [[nodiscard]] std::optional<size_t> FindSheet(std::string_view name) const;
    // Appends a sheet; fails for a name that is taken or that the current form does not allow (empty, more
    // than 31 characters, one of : \ / ? * [ ], a control character, or an apostrophe at either end). The
    // reference stays valid while the workbook lives.
    Sheet& AddSheet(std::string name);

    [[nodiscard]] const NameTable& Names() const { return names_; }
    [[nodiscard]] const NameTable& Names(NameScope scope) const;
    // The name that a formula on that sheet means: the sheet's own first, then the workbook's.
    [[nodiscard]] const DefinedName* ResolveName(size_t sheet, std::string_view name) const;

    // True while the protection of names is lifted. A new or loaded workbook is protected.
    [[nodiscard]] bool DisableNameProtect() const { return disableNameProtect_; }
    void SetDisableNameProtect(bool disable) { disableNameProtect_ = disable; }

    // Adds a name to the scope, or replaces the whole of the one of that name; its value is taken as
    // NameValueFormula does. Fails while names are protected, for an invalid name, an empty formula ("=")
    // and a missing sheet.
    void DefineName(NameScope scope, DefinedName name);
    // Sets the value of an existing name; fails while names are protected, when the scope has no such name
    // and for an empty formula.
    void SetNameValue(NameScope scope, std::string_view name, std::string_view value);

    [[nodiscard]] CellFormats& Formats() { return formats_; }
    [[nodiscard]] const CellFormats& Formats() const { return formats_; }

    // True for the 1904 date system (see above); a new workbook counts in the 1900 system.
    [[nodiscard]] bool Date1904() const { return date1904_; }
    void SetDate1904(bool date1904) { date1904_ = date1904; }

    [[nodiscard]] WorkbookDesign& Design() { return design_; }
    [[nodiscard]] const WorkbookDesign& Design() const { return design_; }

    friend bool operator==(const Workbook& a, const Workbook& b) {
        return a.sheets_ == b.sheets_ && a.names_ == b.names_ && a.formats_ == b.formats_ &&
               a.date1904_ == b.date1904_ && a.design_ == b.design_;
    }

private:
    NameTable& MutableNames(NameScope scope);
    void RequireNamesUnprotected() const;
    static void RequireUtf8(std::string_view text);

    std::deque<Sheet> sheets_;  // a deque keeps references to sheets valid as sheets are added
    NameTable names_;
    CellFormats formats_;
    bool date1904_ = false;
    WorkbookDesign design_;
    bool disableNameProtect_ = false;
};

// The serial number of a day and time in the date system (see Workbook), and the day and time of a
// serial number; a serial beyond the dates that Date holds fails with error 5.
[[nodiscard]] double SerialOfDate(Date date, bool date1904);
[[nodiscard]] Date DateOfSerial(double serial, bool date1904);

// The rules of AddSheet for a tab name.
[[nodiscard]] bool IsValidSheetName(std::string_view name);
// The characters besides control characters that no tab name holds.
inline constexpr std::string_view kForbiddenInSheetNames = ":\\/?*[]";

}  // namespace torvane::suite
