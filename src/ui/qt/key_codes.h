// Keys as the forms run time numbers them (the automation key codes: F1 is 112, Enter 13, A is 65) and the
// shift state of a key-down (1 Shift, 2 Ctrl, 4 Alt), from Qt's key events.
#pragma once

#include <cstdint>
#include <optional>

#include <QKeyEvent>

namespace torvane::ui {

// The key code of the event's key; nothing for a key that the form is not told about (Tab, which moves
// between controls, and keys that have no code).
[[nodiscard]] std::optional<int16_t> AutomationKeyCode(const QKeyEvent& event);
[[nodiscard]] int16_t ShiftState(Qt::KeyboardModifiers modifiers);

}  // namespace torvane::ui
