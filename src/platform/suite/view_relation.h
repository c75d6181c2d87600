// TarnCSViewDll.ViewRelation: the consolidation client's outside audit, the check of relations between
// reports.
#pragma once

#include <memory>

#include "platform/automation/variant.h"
#include "platform/suite/cs_win.h"

namespace torvane {

class ViewRelation : public Object {
public:
    virtual void SetoCsWin(std::shared_ptr<CsWin> session) = 0;
    virtual Variant Check() = 0;
};

}  // namespace torvane
