// The help key of every form: F1 opens the suite's help, whose component is created once for the process.
#pragma once

#include <cstdint>
#include <string>

namespace torvane {

// True when the key was F1 and the help was asked to show; the integers and texts go to the help component.
bool HandleHelpKey(int16_t keyCode, int32_t helpId, const std::string& topic, int32_t context,
                   const std::string& file, int32_t window);
// What each form's KeyDown does: the key with all-zero, all-empty arguments, answer ignored; a failing help
// component must not end the host, so its error is reported and the key goes on.
void FormHelpKeyDown(int16_t keyCode);
void ResetHelpObject();

}  // namespace torvane
