// A control of the suite on a dialog: made by its program identifier, as the suite's own controls are, and
// placed on the form under its name. Creating it fails when the suite has no such control.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/automation/component_registry.h"
#include "platform/forms/form.h"

namespace torvane {

template <class T>
std::shared_ptr<T> CreateSuiteControl(Form& form, std::string_view progId, std::string name) {
    auto control = CreateObject<T>(progId);
    form.AddControl(*control, std::move(name));
    return control;
}

}  // namespace torvane
