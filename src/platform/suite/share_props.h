// PropsMgr.ShareProps: the suite's per-process property store. The session string lives there as
// "PropsString"; whoever logs in publishes it, the component only reads.
#pragma once

#include <cstdint>
#include <string>

#include "platform/automation/variant.h"

namespace torvane {

class ShareProps : public Object {
public:
    // The property's value for the process; an object reference when the property holds an object.
    virtual Variant getproperty(int32_t& processId, std::string& name) = 0;
    virtual void setproperty(int32_t processId, const std::string& name, const Variant& value) = 0;
};

}  // namespace torvane
