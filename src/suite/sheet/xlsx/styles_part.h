// The styles part of the current form: the workbook's shared table of cell formats, filed as the form
// wants it, each part of a format in a table of its own (number formats, fonts, fills, borders) that the
// formats refer to by index, with the named styles and their looks and the differential formats that
// conditional formats use. What the part holds besides (table styles, the colour palette, extensions)
// is kept as it was.
#pragma once

#include <string>

#include <pugixml.hpp>

#include "suite/sheet/model/cell_format.h"
#include "suite/sheet/model/kept_content.h"

namespace torvane::suite::ooxml {

// The formats of a styles part; indexes that point nowhere take the first entry of their table.
[[nodiscard]] CellFormats ReadStyles(const pugi::xml_document& styles, KeptXml& kept);
// Fails with error 5 for a format that refers to a named style the table does not have.
[[nodiscard]] std::string StylesXml(const CellFormats& formats, const KeptXml& kept);

// A workbook that came without a styles part leaves its looks to the program that shows it; it is written
// without one for as long as nothing was given a format of its own, so that nothing is added to it.
[[nodiscard]] CellFormats FormatsWithoutStylesPart();
[[nodiscard]] bool NeedsStylesPart(const CellFormats& formats, const KeptXml& kept);

}  // namespace torvane::suite::ooxml
