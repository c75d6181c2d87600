// The captions of a dialog's labels and buttons as they were designed (Simplified Chinese), and their
// translation at load: the form gets the language's font, then the form and each control its translated
// caption, each step on its own so that one that fails leaves its design caption and the next goes on.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace torvane {

class CommandButton;
class Form;
class Label;

// Only labels and buttons have a caption.
struct DesignCaption {
    std::variant<Label*, CommandButton*> control;
    std::string_view caption;
};

// The design captions as they stand, untranslated.
void SetDesignCaptions(std::span<const DesignCaption> captions);

// Errors are suppressed step by step.
void LoadCaptions(Form& form, std::string_view formCaption, std::span<const DesignCaption> captions);

}  // namespace torvane
