// File names made from texts that come from elsewhere: a template name comes from the parent company and may
// hold any character. A safe name is one path component that is never "." or "..", starts no hidden file,
// and holds no separator, control character or character that other systems refuse in file names.
#pragma once

#include <string>
#include <string_view>

#include "host/report_properties.h"

namespace torvane::host {

// Every unsafe character (and every byte that is no UTF-8) becomes "_"; blanks and dots at either end go;
// the name is cut to at most 160 bytes at a character boundary; "report" stands for what is left empty.
[[nodiscard]] std::string SafeFileStem(std::string_view text);

// What an opened workbook holds, for its file name: the template, then the period ("2024-05", "2024-Q2",
// "2024-H1", "2024", a day "2024-05-17") and the currency, and "view" for a report opened for viewing;
// "template" for a template opened for modification. Not yet made safe.
[[nodiscard]] std::string WorkbookTitle(const ReportProperties& properties);

}  // namespace torvane::host
