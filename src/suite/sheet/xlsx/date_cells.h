// Dates in cells of the current form. Most writers give a date as its serial number in a cell whose
// number format shows a date; some give it as an ISO 8601 text (t="d"), which becomes the serial number
// of the workbook's date system, and such a cell must show a date whatever format it had.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torvane::suite::ooxml {

// The serial number of "2008-05-31", "2008-05-31T13:30:00Z", "2008-05-31T13:30:00.5+08:00" (the time
// as written, its zone left aside) or a time of day alone ("13:30:00", "T13:30"), which is the fraction
// of a day in either date system. Empty for any other text.
[[nodiscard]] std::optional<double> IsoDateSerial(std::string_view text, bool date1904);
// The format for a serial number that came as a date text: the date, the time, or both.
[[nodiscard]] std::string DateFormatFor(double serial);

}  // namespace torvane::suite::ooxml
