// The elements of the workbook part in the order of the current form's schema, and those that the model
// holds, which the reader takes and the writer writes anew.
#pragma once

#include <array>
#include <string_view>

namespace torvane::suite::ooxml {

inline constexpr std::array<std::string_view, 19> kWorkbookOrder = {
    "fileVersion",  "fileSharing",         "workbookPr",   "workbookProtection", "bookViews",
    "sheets",       "functionGroups",      "externalReferences", "definedNames", "calcPr",
    "oleSize",      "customWorkbookViews", "pivotCaches",  "smartTagPr",         "smartTagTypes",
    "webPublishing", "fileRecoveryPr",     "webPublishObjects", "extLst",
};

inline constexpr std::array<std::string_view, 4> kWorkbookModelled = {"workbookPr", "bookViews", "sheets", "definedNames"};

}  // namespace torvane::suite::ooxml
