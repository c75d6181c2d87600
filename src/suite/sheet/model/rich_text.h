// A text of several runs, each in its own font: "净利润" bold followed by "（万元）" in grey. A cell with rich
// text holds the whole text as its value and its runs beside it; a comment's text is rich text too.
#pragma once

#include <string>
#include <vector>

#include "suite/sheet/model/cell_format.h"

namespace torvane::suite {

struct TextRun {
    std::string text;
    Font font;  // what the run sets; an empty font takes the cell's

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

using RichText = std::vector<TextRun>;

// The runs' texts one after the other.
[[nodiscard]] std::string PlainText(const RichText& text);

}  // namespace torvane::suite
