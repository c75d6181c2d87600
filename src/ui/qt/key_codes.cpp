#include "ui/qt/key_codes.h"

#include <map>

namespace torvane::ui {
namespace {

constexpr int16_t kShiftMask = 1, kCtrlMask = 2, kAltMask = 4;

const std::map<int, int16_t>& NamedKeys() {
    static const std::map<int, int16_t> keys = {
        {Qt::Key_Backspace, 8},   {Qt::Key_Clear, 12},     {Qt::Key_Return, 13},    {Qt::Key_Enter, 13},
        {Qt::Key_Shift, 16},      {Qt::Key_Control, 17},   {Qt::Key_Alt, 18},       {Qt::Key_Pause, 19},
        {Qt::Key_CapsLock, 20},   {Qt::Key_Escape, 27},    {Qt::Key_Space, 32},     {Qt::Key_PageUp, 33},
        {Qt::Key_PageDown, 34},   {Qt::Key_End, 35},       {Qt::Key_Home, 36},      {Qt::Key_Left, 37},
        {Qt::Key_Up, 38},         {Qt::Key_Right, 39},     {Qt::Key_Down, 40},      {Qt::Key_Print, 44},
        {Qt::Key_Insert, 45},     {Qt::Key_Delete, 46},    {Qt::Key_Help, 47},      {Qt::Key_Menu, 93},
        {Qt::Key_NumLock, 144},   {Qt::Key_ScrollLock, 145}, {Qt::Key_Semicolon, 186}, {Qt::Key_Equal, 187},
        {Qt::Key_Comma, 188},     {Qt::Key_Minus, 189},    {Qt::Key_Period, 190},   {Qt::Key_Slash, 191},
        {Qt::Key_QuoteLeft, 192}, {Qt::Key_BracketLeft, 219}, {Qt::Key_Backslash, 220},
        {Qt::Key_BracketRight, 221}, {Qt::Key_Apostrophe, 222},
    };
    return keys;
}

// The keys of the numeric keypad that have codes of their own.
const std::map<int, int16_t>& KeypadKeys() {
    static const std::map<int, int16_t> keys = {
        {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107}, {Qt::Key_Minus, 109}, {Qt::Key_Period, 110}, {Qt::Key_Slash, 111},
    };
    return keys;
}

}  // namespace

std::optional<int16_t> AutomationKeyCode(const QKeyEvent& event) {
    const int key = event.key();
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F16) return static_cast<int16_t>(112 + (key - Qt::Key_F1));
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<int16_t>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<int16_t>((keypad ? 96 : '0') + (key - Qt::Key_0));
    if (keypad)
        if (auto it = KeypadKeys().find(key); it != KeypadKeys().end()) return it->second;
    if (auto it = NamedKeys().find(key); it != NamedKeys().end()) return it->second;
    return std::nullopt;
}

int16_t ShiftState(Qt::KeyboardModifiers modifiers) {
    int16_t shift = 0;
    if (modifiers.testFlag(Qt::ShiftModifier)) shift |= kShiftMask;
    if (modifiers.testFlag(Qt::ControlModifier)) shift |= kCtrlMask;
    if (modifiers.testFlag(Qt::AltModifier)) shift |= kAltMask;
    return shift;
}

}  // namespace torvane::ui
