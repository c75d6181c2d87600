#include "floor/help_key.h"

#include <memory>

#include "platform/automation/component_registry.h"
#include "platform/automation/process_state.h"
#include "platform/forms/form.h"
#include "platform/services/message_service.h"
#include "platform/suite/chm_help.h"
#include "platform/suite/prog_ids.h"

namespace torvane {
namespace {

struct HelpState {
    std::shared_ptr<ClsCHMHelp> help;  // created at the first F1, kept for the process
};

HelpState& State() {
    static HelpState state;
    return state;
}

}  // namespace

bool HandleHelpKey(int16_t keyCode, int32_t helpId, const std::string& topic, int32_t context,
                   const std::string& file, int32_t window) {
    if (keyCode != kKeyF1) return false;
    if (!State().help) State().help = CreateObject<ClsCHMHelp>(progid::kChmHelp);
    State().help->ShowHELP(helpId, 0, topic, context, file, window);
    return true;
}

void FormHelpKeyDown(int16_t keyCode) {
    try {
        HandleHelpKey(keyCode, 0, "", 0, "", 0);
    } catch (const ComError& error) {
        MessageService().ReportError(error);
    }
}

void ResetHelpObject() { State() = HelpState{}; }

const ProcessState kHelpState(ResetHelpObject);

}  // namespace torvane
