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
inline constexpr std::string_view kCommentsRel = "/comments";
inline constexpr std::string_view kVmlDrawingRel = "/vmlDrawing";
inline constexpr std::string_view kHyperlinkRel = "/hyperlink";
inline constexpr std::string_view kCalcChainRel = "/calcChain";
inline constexpr std::string_view kSheetMetadataRel = "/sheetMetadata";
inline constexpr std::string_view kVbaProjectRel = "/vbaProject";
inline constexpr std::string_view kCorePropertiesRel = "/metadata/core-properties";
inline constexpr std::string_view kExtendedPropertiesRel = "/extended-properties";
inline constexpr std::string_view kRelTypePrefix = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view kCorePropertiesRelType =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";

inline constexpr std::string_view kCorePropertiesNs =
    "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
inline constexpr std::string_view kExtendedPropertiesNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";

namespace content_type {
inline constexpr std::string_view kWorkbook = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
inline constexpr std::string_view kSheetMetadata =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheetMetadata+xml";
inline constexpr std::string_view kWorksheet = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
inline constexpr std::string_view kStyles = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
inline constexpr std::string_view kSharedStrings =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
inline constexpr std::string_view kComments = "application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml";
inline constexpr std::string_view kVmlDrawing = "application/vnd.openxmlformats-officedocument.vmlDrawing";
inline constexpr std::string_view kCoreProperties = "application/vnd.openxmlformats-package.core-properties+xml";
inline constexpr std::string_view kExtendedProperties =
    "application/vnd.openxmlformats-officedocument.extended-properties+xml";
inline constexpr std::string_view kUnknown = "application/octet-stream";
}  // namespace content_type

// Whether a relationship type is the one that ends in end, whichever schema's prefix it has.
[[nodiscard]] inline bool IsRelationship(std::string_view type, std::string_view end) {
    return type.size() >= end.size() && type.substr(type.size() - end.size()) == end;
}

}  // namespace torvane::suite::ooxml
