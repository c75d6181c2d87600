// TarnCSViewDll.ViewExchange: the consolidation client's exchange with the parent company, receiving
// templates and handing a period's data up.
#pragma once

#include <memory>
#include <string>

#include "platform/automation/variant.h"
#include "platform/suite/cs_win.h"

namespace torvane {

class ViewExchange : public Object {
public:
    virtual void SetoCsWin(std::shared_ptr<CsWin> session) = 0;
    virtual Variant ReceiveModel(const std::string& systemName) = 0;
    virtual Variant MakeData(const std::string& systemName) = 0;
};

}  // namespace torvane
