// The Qt UI backend: forms as real windows on the desktop, messages and questions as message boxes whose
// titles are in the user's language, the screen-wide pointer as the application's override cursor, the beep,
// and the help in a small window. Qt's own texts (the buttons of a box, the calendar's month and day names)
// follow the user's language too, through Qt's translations and the default locale. The host's --ui qt
// picks it when a display is there.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/forms/ui_backend.h"

namespace torvane::ui {

// Turns a built-in (Simplified Chinese) text into the user's language; the host passes LoadResString.
using Translate = std::function<std::string(const std::string&)>;
// The user's language: CHS, CHT or EN (anything else: the desktop's); asked each time something is shown.
using CurrentLanguage = std::function<std::string()>;

// The backend, with the process's Qt application, which is made on the first call with argc and argv (both
// must outlive it, as Qt requires) and kept until CloseQtApplication.
[[nodiscard]] std::shared_ptr<UiBackend> MakeQtUi(int& argc, char** argv, Translate translate, CurrentLanguage language);

// Ends the Qt application once its last window is gone, so that the window system lets go of the process
// at once; a backend made afterwards makes a new one.
void CloseQtApplication();

// Whether Qt can open windows here: a display of the window system, or a platform such as offscreen that
// needs none. Qt ends the process when it cannot open its display, so the host asks first.
[[nodiscard]] bool QtDisplayAvailable();

}  // namespace torvane::ui
