// Form fonts: a form and its controls get the font of the user's language from the suite's form-resource
// component. Errors reach the caller, which suppresses them.
#pragma once

namespace torvane {

class Form;

void ApplyFormFont(Form& form);

}  // namespace torvane
