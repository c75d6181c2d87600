#include "suite/audit/audit_object.h"

#include <utility>
#include <vector>

#include "platform/services/message_service.h"
#include "platform/suite/prog_ids.h"
#include "suite/audit/audit_record.h"
#include "suite/audit/audit_rules.h"
#include "suite/calls/traced_call.h"
#include "suite/controls/spreadsheet_control.h"

namespace torvane::suite {

bool AuditObject::DoAudit(const std::shared_ptr<ZQSpread120>& spreadsheet, const std::string& templateName,
                          const std::string& currencyName) {
    return TracedCall(
        progid::kAudit, "DoAudit",
        [&] {
            if (!spreadsheet) RaiseError(errc::kObjectNotSet);
            auto* control = dynamic_cast<SpreadsheetControl*>(spreadsheet.get());
            if (!control) RaiseError(errc::kNoSuchInterface, "the audit reads the workbook of the suite's spreadsheet control");
            control->Recalc();
            // Read, not changed: the control keeps its parsed formulas.
            const Workbook& book = std::as_const(*control).Document();
            std::vector<RuleFailure> failures;
            for (const AuditRule& rule : FindAuditRules(book))
                if (auto failure = CheckRule(*control, rule)) failures.push_back(std::move(*failure));
            RecordAuditOutcome(*control, failures.empty());
            if (failures.empty()) return true;
            ++link_->outcome.failedAudits;
            MessageService().ShowMessage(DescribeFailures(templateName, currencyName, book, failures));
            return false;
        },
        spreadsheet, templateName, currencyName);
}

void RegisterAudit(ComponentRegistry& registry, HostLinkRef link) {
    registry.Register(std::string(progid::kAudit), [link] { return std::make_shared<AuditObject>(link); });
}

}  // namespace torvane::suite
