// The actions of a script, applied to the form that is shown through the controls' user-input face, as a
// person would: tick, untick, tick-row, untick-row, move-to, header, set, type, select, scroll, click, key,
// answer and show. A malformed action raises ActionError and changes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/script/action_line.h"

namespace torvane {
class Form;
}

namespace torvane::ui {

// What an action does besides driving the form.
struct ActionSink {
    std::function<void(int16_t answer)> queueAnswer;
    std::function<void(const std::string& line)> writeState;
};

void ApplyAction(Form& form, const std::vector<std::string>& words, const ActionSink& sink);

}  // namespace torvane::ui
