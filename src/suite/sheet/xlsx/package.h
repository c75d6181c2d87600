// The current workbook form as the package that it is: parts in a zip archive, each with a content type,
// tied together by relationships, each part's own in a relationship part beside it ("xl/_rels/
// workbook.xml.rels"). The reader finds parts through relationships, as the form requires, and the writer
// makes the content types and relationship parts from what it is given.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "platform/automation/variant.h"
#include "suite/sheet/model/kept_content.h"
#include "suite/sheet/xlsx/zip_archive.h"

namespace torvane::suite::ooxml {

// A relationship as both directions use it: the target is a part name ("xl/worksheets/sheet1.xml")
// or, for an external one, the address as it stands.
using Relationship = KeptRelationship;

[[noreturn]] void RefuseContent(std::string_view detail);

class PackageReader {
public:
    // Fails with sheet_errc::kContentRefused for bytes that are no zip archive or one beyond the limits.
    explicit PackageReader(std::span<const uint8_t> content);

    [[nodiscard]] bool Has(const std::string& part) const { return zip_.Contains(part); }
    // The part's bytes; a markup part of a strict package comes with the transitional names.
    [[nodiscard]] std::optional<std::string> Read(const std::string& part) const;
    // The part as a stream of its bytes as they stand; null when it is missing.
    [[nodiscard]] std::unique_ptr<ZipReader::PartStream> Open(const std::string& part) const { return zip_.Open(part); }
    // The part as XML; fails when it is missing, no well-formed XML, or it brings the workbook beyond the
    // cells it may hold (content_limits.h). embedText keeps the texts of
    // elements in the elements themselves, which spares a node for each value of a sheet.
    [[nodiscard]] pugi::xml_document Load(const std::string& part, bool embedText = false) const;
    // For a part read as a stream: counts its cells piece by piece, against what the workbook may still hold,
    // and fails beyond it (content_limits.h).
    [[nodiscard]] std::function<void(std::string_view)> CellCounter() const;
    // The same, empty when the part is missing or no well-formed XML.
    [[nodiscard]] std::optional<pugi::xml_document> TryLoad(const std::string& part) const;
    // The relationships of a part ("" for the package), in their order, targets resolved to part names.
    [[nodiscard]] std::vector<Relationship> RelationshipsOf(const std::string& part) const;
    // The part's content type, from its own entry or the default for its extension.
    [[nodiscard]] std::string ContentTypeOf(const std::string& part) const;
    // The content type that the package gives every part with this extension (lower case), if any.
    [[nodiscard]] std::string DefaultContentType(const std::string& extension) const;

private:
    ZipReader zip_;
    mutable uint64_t cellsLeft_;  // of the workbook, over all parts loaded
    std::map<std::string, std::string> defaults_;   // extension in lower case to content type
    std::map<std::string, std::string> overrides_;  // part name in lower case to content type
};

class PackageWriter {
public:
    PackageWriter();

    // Every part with this extension has this content type, unless its own entry says otherwise.
    void AddDefault(std::string extension, std::string contentType);
    // A part, written in the order of adding after the content types.
    void AddPart(std::string name, std::string contentType, std::string bytes);
    // A relationship of the part source ("" for the package); its relationship part is made at the end.
    void Relate(const std::string& source, Relationship relationship);
    [[nodiscard]] Bytes Finish();

private:
    struct Part {
        std::string name, contentType, bytes;
    };
    std::vector<std::pair<std::string, std::string>> defaults_;
    std::vector<Part> parts_;
    std::map<std::string, std::vector<Relationship>> relationships_;
};

// The name of the relationship part of a part: "xl/_rels/workbook.xml.rels" for "xl/workbook.xml".
[[nodiscard]] std::string RelationshipPartOf(const std::string& part);
// The part name that a relationship target means, seen from the part source.
[[nodiscard]] std::string ResolveTarget(const std::string& source, std::string_view target);
// The target by which the part source reaches the part name: "../drawings/drawing1.xml".
[[nodiscard]] std::string RelativeTarget(const std::string& source, const std::string& name);

}  // namespace torvane::suite::ooxml
