/*
 * Joins the runs without separators; no runs give an empty text.
 */
#include "suite/sheet/model/rich_text.h"

namespace torvane::suite {

std::string PlainText(const RichText& text) {
    std::string plain;
    for (const TextRun& run : text) plain += run.text;
    return plain;
}

}  // namespace torvane::suite
