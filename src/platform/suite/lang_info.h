// JorbLangInfo.LangInfo: the suite's language information.
#pragma once

#include "platform/automation/variant.h"

namespace torvane {

class LangInfo : public Object {
public:
    // The language code of the process: "CHS", "CHT", "EN", ...
    virtual Variant CurrentLanguage() = 0;
};

}  // namespace torvane
