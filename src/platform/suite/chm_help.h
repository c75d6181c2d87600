// JorbCHMResTool.ClsCHMHelp: the suite's help.
#pragma once

#include <cstdint>
#include <string>

#include "platform/automation/variant.h"

namespace torvane {

class ClsCHMHelp : public Object {
public:
    virtual Variant ShowHELP(int32_t helpId, int16_t kind, const std::string& topic, int32_t context,
                             const std::string& file, int32_t window) = 0;
};

}  // namespace torvane
