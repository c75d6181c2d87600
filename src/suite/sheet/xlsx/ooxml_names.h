// The namespaces, relationship types and content types of the current workbook form, shared by its writer
// and its reader.
#pragma once

#include <string_view>

namespace torvane::suite::ooxml {

inline constexpr std::string_view kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view kRelationshipsNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view kPackageRelationshipsNs =
    "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr std::string_view kContentTypesNs = "http://schemas.openxmlformats.org/package/2006/content-types";

// Relationship types end in these; the prefix differs between the transitional and the strict schemas.
inline constexpr std::string_view kOfficeDocumentRel = "/officeDocument";
inline constexpr std::string_view kWorksheetRel = "/worksheet";
inline constexpr std::string_view kStylesRel = "/styles";
inline constexpr std::string_view kSharedStringsRel = "/sharedStrings";
inline constexpr std::string_view kRelTypePrefix = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

}  // namespace torvane::suite::ooxml
