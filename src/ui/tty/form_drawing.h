// A dialog drawn as text for the terminal: its caption; its grid as a table, each data row with its row
// number and its check box; the fields a person can see (visible and not cut off below a shortened
// dialog's edge) with their labels and values; and the buttons that can be pressed, each with the control
// name that the actions take.
#pragma once

#include <string>
#include <vector>

namespace torvane {
class Control;
class Form;
}  // namespace torvane

namespace torvane::ui {

[[nodiscard]] std::vector<std::string> DrawForm(const Form& form);

// Whether a person sees the control: visible, and its top above the bottom of the form's client area.
[[nodiscard]] bool SeenOnForm(const Form& form, const Control& control);

// A caption as a person reads it: "打开(&O)" becomes "打开(O)", and "&&" stands for "&".
[[nodiscard]] std::string WithoutAccessKey(const std::string& caption);

}  // namespace torvane::ui
