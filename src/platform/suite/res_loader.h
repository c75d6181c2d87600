// JorbRESLOADER.Loader: the suite's resource loader, which translates built-in texts from the resource file
// of a base name for a language.
#pragma once

#include <string>

#include "platform/automation/variant.h"

namespace torvane {

class ResLoader : public Object {
public:
    virtual std::string ResFileBaseName() const = 0;
    virtual void SetResFileBaseName(const std::string& name) = 0;
    virtual std::string LanguageID() const = 0;
    virtual void SetLanguageID(const std::string& language) = 0;
    // The translation of a built-in text.
    virtual std::string LoadString(std::string& text) = 0;
};

}  // namespace torvane
