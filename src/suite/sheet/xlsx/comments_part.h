// A sheet's comments as the current form keeps them in two parts: the comments part with the authors and
// the texts, and the sheet's legacy drawing (VML) that gives each note its box and says whether it is
// always shown. Spreadsheet programs need both to show a note.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <pugixml.hpp>

#include "suite/sheet/model/sheet_design.h"

namespace torvane::suite::ooxml {

// The comments of the comments part, each with what the drawing says of its note, if the drawing can
// be read (older writers leave it malformed; the notes are then hidden and placed beside their cells).
[[nodiscard]] std::map<CellRef, Comment> ReadComments(const pugi::xml_document& comments,
                                                      const std::optional<pugi::xml_document>& drawing);

[[nodiscard]] std::string CommentsXml(const std::map<CellRef, Comment>& comments);
// The notes' drawing; drawingNumber (from 1) keeps the shape ids of the sheets' drawings apart.
[[nodiscard]] std::string CommentsVml(const std::map<CellRef, Comment>& comments, int32_t drawingNumber);

}  // namespace torvane::suite::ooxml
