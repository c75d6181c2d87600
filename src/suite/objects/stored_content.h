// Workbook content as the store keeps it: the stored (binary) workbook form. Content is checked before it is
// stored, so that a broken workbook is refused with a message instead of being found broken when it is opened.
#pragma once

#include <string>

#include "platform/automation/variant.h"

namespace torvane::suite {

// Fails with a clear message when the bytes are no workbook in the stored form.
void CheckStoredContent(const Bytes& content);
// The bytes of a content variant (a byte array); fails for any other kind.
[[nodiscard]] const Bytes& ContentBytes(const Variant& content);

}  // namespace torvane::suite

namespace torvane::suite {

// The value of a cell ("B5", on the sheet of that tab name; the first sheet when the name is empty) of a
// stored workbook, its formulas evaluated. Fails for a sheet or cell that is not there.
[[nodiscard]] Variant ReadStoredCell(const Bytes& content, const std::string& sheet, const std::string& cell);

}  // namespace torvane::suite
