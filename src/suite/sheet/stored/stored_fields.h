// The field lists of the records that only the stored form keeps as records of their own (the current
// form files them in parts and tables of their own making), for the walkers of byte_codec.h. Like the
// shared lists, their order is part of the stored layout.
#pragma once

#include "suite/sheet/model/record_fields.h"
#include "suite/sheet/model/workbook.h"

namespace torvane::suite {

template <class Io>
void Fields(Io& io, CellFormat& f) {
    io.Attribute("numberFormat", f.numberFormat);
    io.Record("font", f.font);
    io.Record("fill", f.fill);
    io.Record("border", f.border);
    io.Attribute("namedStyle", f.namedStyle);
    FormatFlagFields(io, f);
}

template <class Io>
void Fields(Io& io, TextRun& r) {
    io.Attribute("text", r.text);
    io.Record("font", r.font);
}

template <class Io>
void Fields(Io& io, Comment& c) {
    io.Attribute("author", c.author);
    io.Records("run", c.text);
    io.Attribute("visible", c.visible);
    io.Attribute("anchor", c.anchor);
    if (io.Since(3)) {
        io.Attribute("shapeStyle", c.shapeStyle);
        io.Attribute("fillColor", c.fillColor);
        io.Attribute("shapeLook", c.shapeLook);
    }
}

template <class Io>
void Fields(Io& io, DocumentProperties& p) {
    for (std::string* field : {&p.title, &p.subject, &p.creator, &p.keywords, &p.description, &p.lastModifiedBy,
                               &p.category, &p.language, &p.revision, &p.created, &p.modified, &p.application,
                               &p.applicationVersion, &p.company, &p.manager})
        io.Attribute("", *field);
}

template <class Io>
void Fields(Io& io, KeptSheet& s) {
    io.Attribute("position", s.position);
    io.Attribute("name", s.name);
    io.Attribute("state", s.state);
    io.Attribute("relationship", s.relationship);
}

template <class Io>
void Fields(Io& io, KeptPart& p) {
    io.Attribute("name", p.name);
    io.Attribute("contentType", p.contentType);
    io.Blob(p.bytes);
}

template <class Io>
void Fields(Io& io, KeptRelationship& r) {
    io.Attribute("id", r.id);
    io.Attribute("type", r.type);
    io.Attribute("target", r.target);
    io.Attribute("external", r.external);
}

template <class Io>
void Fields(Io& io, KeptElement& e) {
    io.Attribute("rank", e.rank);
    io.Attribute("xml", e.xml);
}

template <class Io>
void Fields(Io& io, KeptXml& x) {
    io.Pairs(x.rootAttributes);
    io.Records("element", x.elements);
}

template <class Io>
void Fields(Io& io, KeptContent& k) {
    io.Records("part", k.parts);
    io.Records("packageRelationship", k.packageRelationships);
    io.Records("workbookRelationship", k.workbookRelationships);
    io.Record("workbookXml", k.workbookXml);
    io.Record("stylesXml", k.stylesXml);
}

}  // namespace torvane::suite
