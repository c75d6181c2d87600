// The captions of a dialog's labels and buttons as they were designed (Simplified Chinese), and their
// translation at load: the form gets the language's font, then the form and each control its translated
// caption, each step on its own so that one that fails leaves its design caption and the next goes on.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace torvane {

class Control;
class Form;

struct DesignCaption {
    Control* control;  // a Label or a CommandButton
    std::string_view caption;
};

// The caption of a label or a button; other controls have none.
void SetCaptionOf(Control& control, std::string caption);

// The design captions as they stand, untranslated.
void SetDesignCaptions(std::span<const DesignCaption> captions);

// Errors are suppressed step by step.
void LoadCaptions(Form& form, std::string_view formCaption, std::span<const DesignCaption> captions);

}  // namespace torvane
