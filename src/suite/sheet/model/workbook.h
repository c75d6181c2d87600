// The workbook document: named sheets in order, the names of workbook scope, and the name protection that
// the host's workbook control has (DisableNameProtect): while it is on, setting or adding a defined name
// fails. Both content forms read into and write from this model, the formula engine evaluates over it, and
// the workbook and spreadsheet controls hold one each.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "suite/sheet/model/defined_names.h"
#include "suite/sheet/model/sheet.h"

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

    friend bool operator==(const Workbook& a, const Workbook& b) {
        return a.sheets_ == b.sheets_ && a.names_ == b.names_;
    }

private:
    NameTable& MutableNames(NameScope scope);
    void RequireNamesUnprotected() const;

    std::deque<Sheet> sheets_;  // a deque keeps references to sheets valid as sheets are added
    NameTable names_;
    bool disableNameProtect_ = false;
};

// The rules of AddSheet for a tab name.
[[nodiscard]] bool IsValidSheetName(std::string_view name);
// The characters besides control characters that no tab name holds.
inline constexpr std::string_view kForbiddenInSheetNames = ":\\/?*[]";

}  // namespace torvane::suite
