// Texts on their way to a terminal or a line of output. Texts come from the store and from other companies'
// templates: a control character in one would be carried out by the terminal (an escape sequence retitles it,
// moves the cursor, rewrites what it shows) or would start an output line of its own, which a reader or a
// script takes for the program's. Each is shown in caret form (ESC as ^[, DEL as ^?), the C1 controls as
// U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace torvane {

enum class LineBreaks {
    Keep,  // line ends and tabs stay: a text drawn on the terminal
    Mark,  // a line end shows as the two characters \n, tabs stay: a text that is one line of output
};

[[nodiscard]] std::string TerminalText(std::string_view text, LineBreaks breaks);

}  // namespace torvane
