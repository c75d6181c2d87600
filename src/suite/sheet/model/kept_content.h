// What a workbook carries that the document model does not understand: drawings, images, charts, pivot
// tables, themes, custom XML, extension lists and whatever else a spreadsheet program writes. Such parts
// are kept byte for byte under their own names, with their relationships, so that writing the workbook
// gives them back; elements of the workbook, style and sheet parts that the model does not hold are kept
// as the XML they were, at their place in the part.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace torvane::suite {

// A part of the package, byte for byte: "xl/drawings/drawing1.xml", "xl/media/image1.png", and the
// relationship parts of kept parts ("xl/drawings/_rels/drawing1.xml.rels").
struct KeptPart {
    std::string name;
    std::string contentType;
    std::string bytes;

    friend bool operator==(const KeptPart&, const KeptPart&) = default;
};

// A relationship from a part that the model writes (the package, the workbook, a sheet) to a kept part or
// to an outside address. Its id is the one that the kept XML refers to.
struct KeptRelationship {
    std::string id;
    std::string type;    // "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing"
    std::string target;  // the kept part's name, or the outside address
    bool external = false;

    friend bool operator==(const KeptRelationship&, const KeptRelationship&) = default;
};

// An element of a part that the model does not hold, as its XML. Its rank is its place among the
// elements of its part, in the order that the part's schema gives them, so that it is written back where
// it stood.
struct KeptElement {
    int32_t rank = 0;
    std::string xml;

    friend bool operator==(const KeptElement&, const KeptElement&) = default;
};

struct KeptXml {
    // The namespace declarations (and the markup compatibility attributes) of the part's root, which the
    // kept elements may need.
    std::vector<std::pair<std::string, std::string>> rootAttributes;
    std::vector<KeptElement> elements;

    friend bool operator==(const KeptXml&, const KeptXml&) = default;
};

struct KeptContent {
    std::vector<KeptPart> parts;  // in the order of their names
    std::vector<KeptRelationship> packageRelationships;
    std::vector<KeptRelationship> workbookRelationships;
    KeptXml workbookXml;
    KeptXml stylesXml;

    friend bool operator==(const KeptContent&, const KeptContent&) = default;
};

}  // namespace torvane::suite
