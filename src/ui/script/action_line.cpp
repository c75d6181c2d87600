#include "ui/script/action_line.h"

#include "platform/automation/translated_text.h"

namespace torvane::ui {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::vector<std::string> SplitActionLine(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (true) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i == line.size() || line[i] == '#') return words;
        std::string word;
        if (line[i] == '"') {
            ++i;
            while (true) {
                if (i == line.size()) throw ActionError(TranslatedText("引号没有闭合"));
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        word += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                word += line[i++];
            }
        } else {
            while (i < line.size() && !IsBlank(line[i]) && line[i] != '#') word += line[i++];
        }
        words.push_back(std::move(word));
    }
}

}  // namespace torvane::ui
