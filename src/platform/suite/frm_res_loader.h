// FrmRes.FrmResLoader: gives a form and its controls the font of a language.
#pragma once

#include <string>

#include "platform/automation/variant.h"

namespace torvane {

class Form;

class FrmResLoader : public Object {
public:
    virtual Variant SetFrmFont(Form& form, std::string& language) = 0;
};

}  // namespace torvane
