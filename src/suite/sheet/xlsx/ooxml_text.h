// Texts in the current workbook form. XML cannot carry most control characters, and a carriage return does
// not survive the reading of XML, so such characters are written as _xHHHH_, the escape of the Office Open
// XML string type; an underscore that would start such an escape in the text itself is written as _x005F_.
#pragma once

#include <string>
#include <string_view>

namespace torvane::suite {

[[nodiscard]] std::string EscapeOoxmlText(std::string_view text);
// Whether EscapeOoxmlText would change the text; most texts it leaves as they are.
[[nodiscard]] bool NeedsOoxmlEscape(std::string_view text);
[[nodiscard]] std::string UnescapeOoxmlText(std::string_view text);

}  // namespace torvane::suite
