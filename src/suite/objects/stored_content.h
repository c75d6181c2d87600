// Workbook content as the store keeps it: the stored (binary) workbook form. Content is checked before it is
// stored, so that a broken workbook is refused with a message instead of being found broken when it is opened.
#pragma once

#include <string>

#include "platform/automation/variant.h"

namespace torvane::suite {

// Fails with a clear message when the bytes are no whole workbook in the stored form.
void CheckStoredContent(const Bytes& content);
// The bytes of a content variant (a byte array); fails for any other kind.
[[nodiscard]] const Bytes& ContentBytes(const Variant& content);

// The value of a cell ("B5") of a stored workbook, on the sheet of that tab name (the first sheet when the
// name is empty), as the workbook last calculated it. Fails for a sheet or cell that is not there.
[[nodiscard]] Variant ReadStoredCell(const Bytes& content, const std::string& sheet, const std::string& cell);

}  // namespace torvane::suite
