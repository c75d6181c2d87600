#include "platform/os/os.h"

#include <unistd.h>

#include "platform/forms/ui_backend.h"

namespace torvane {
namespace {

int16_t& Pointer() {
    static int16_t pointer = kPointerDefault;
    return pointer;
}

}  // namespace

int32_t GetCurrentProcessId() { return static_cast<int32_t>(::getpid()); }

void SetScreenPointer(int16_t pointer) {
    Pointer() = pointer;
    CurrentUi().SetScreenPointer(pointer);
}

int16_t ScreenPointer() { return Pointer(); }

void Beep() { CurrentUi().Beep(); }

}  // namespace torvane
