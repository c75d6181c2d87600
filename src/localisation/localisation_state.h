// The process-wide state of the localisation module: the language-information object, the resource loader
// with its ready flag and the text cache, and the form-font language with its loader.
#pragma once

#include <memory>
#include <string>

#include "platform/services/data_record.h"
#include "platform/suite/frm_res_loader.h"
#include "platform/suite/lang_info.h"
#include "platform/suite/res_loader.h"

namespace torvane {

struct LocalisationState {
    std::shared_ptr<LangInfo> langInfo;
    std::shared_ptr<ResLoader> resLoader;
    bool loaderReady = false;
    std::shared_ptr<DataRecord> textCache;
    std::string formFontLanguage;
    std::shared_ptr<FrmResLoader> formResLoader;
};

LocalisationState& Localisation();

}  // namespace torvane
