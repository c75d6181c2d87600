// The suite's older spreadsheet control (ZQSPREADLib.ZQSpread120), which holds workbook content in the stored
// form. The audits load reports into it and let it recalculate; the cross-report fetch loads a report into
// one and evaluates a REF formula on it. A function that the control does not know itself is handed to its
// FunctionCall event, whose handler sets the result and the status.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/automation/object.h"
#include "platform/automation/variant.h"
#include "platform/forms/control.h"
#include "platform/forms/control_visitor.h"

namespace torvane {

class ZQSpread120 : public Control, public Object {
public:
    void Accept(ControlVisitor& visitor) final { visitor.Visit(*this); }
    void Accept(ConstControlVisitor& visitor) const final { visitor.Visit(*this); }

    // TabProps kinds: the number of sheets (index 0) and the tab name of sheet i (from 1).
    static constexpr int16_t kTabCount = 1;
    static constexpr int16_t kTabName = 3;

    // The whole workbook in the stored form; setting it loads the workbook, bad content fails and leaves the
    // control as it was.
    virtual void SetBlob(const Variant& content) = 0;
    virtual Variant Blob() = 0;
    // Evaluates a formula text ("=REF(\"A1\",2)") on the held workbook and puts its value into result.
    virtual void CalcFormula(const std::string& formula, Variant& result) = 0;
    virtual Variant TabProps(int16_t kind, int32_t index) = 0;
    // Recalculates every formula cell of the held workbook.
    virtual void Recalc() = 0;

    // A function the control does not know: its upper-case name, its evaluated arguments as a one-dimensional
    // array, the result to set and the status to answer (0 when all went well).
    std::function<void(const std::string& name, Variant& params, Variant& result, int32_t& status)> FunctionCall;
};

}  // namespace torvane
