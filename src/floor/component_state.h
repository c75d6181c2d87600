// What every CsRpt object of the process shares with the dialogs: the version converter, the consolidation
// session object, the copy of the host's open-report list and the three results of an opening. One copy for
// the process; nothing of it is kept on disk.
#pragma once

#include <memory>
#include <string>

#include "platform/automation/variant.h"
#include "platform/suite/cs_win.h"
#include "platform/suite/version_convert.h"

namespace torvane {

struct ComponentState {
    std::shared_ptr<VersionConvert> VersionConverter;
    std::shared_ptr<CsWin> CsWinSession;
    Variant HaveOpenRptInfo;
    bool ReportOpened = false;
    Variant OpenedContent;
    std::string OpenedViewInfo;
};

ComponentState& Component();
void ResetComponentState();

}  // namespace torvane
