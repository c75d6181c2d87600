// The question that closing a report with changes that the component never saved asks, with the choices that
// the command gives (torvane save, close --discard, or the report stays): save and close, give the changes up
// and close, or keep the report open. A report opened for viewing cannot be saved: it offers no save.
#pragma once

#include <string>

#include "platform/forms/form.h"

namespace torvane::calc {

class CloseForm final : public Form {
public:
    enum class Choice { Keep, Save, Discard };

    CloseForm(const std::string& report, bool canSave);

    // Shows the form; Keep when it was closed without a choice.
    [[nodiscard]] Choice Ask();

private:
    Label lblQuestion_{*this, "lblQuestion"};
    CommandButton cmdSave_{*this, "cmdSave"};
    CommandButton cmdDiscard_{*this, "cmdDiscard"};
    CommandButton cmdCancel_{*this, "cmdCancel"};
    Choice choice_ = Choice::Keep;
};

}  // namespace torvane::calc
