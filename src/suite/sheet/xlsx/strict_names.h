// The strict form of the workbook standard names its namespaces and relationship types under
// http://purl.oclc.org/ooxml/ where the transitional form, which everything here reads and writes, names
// them under http://schemas.openxmlformats.org/. The standard maps the one onto the other name for name, so
// a strict package is read as the transitional package it maps to, and written back in the transitional
// form: a mixed package, strict parts kept beside transitional ones, is one that no program reads whole.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torvane::suite::ooxml {

// The text with every strict namespace and relationship type replaced by its transitional one; nothing when
// the text names none, which is the case for all but strict packages.
[[nodiscard]] std::optional<std::string> TransitionalNames(std::string_view text);

}  // namespace torvane::suite::ooxml
