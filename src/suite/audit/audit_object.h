// ZQAudit.CAudit, the embedded suite's audit of a report held in the spreadsheet control: it recalculates the
// workbook (which lets the control raise its function-call event for CS_REF_F and the other functions it does
// not know), checks the template's audit rules and tells the person which of them failed.
#pragma once

#include <memory>
#include <string>

#include "platform/automation/component_registry.h"
#include "platform/suite/audit.h"
#include "suite/objects/host_link.h"

namespace torvane::suite {

class AuditObject final : public CAudit {
public:
    explicit AuditObject(HostLinkRef link) : link_(std::move(link)) {}
    // True when every rule holds. One message lists the failed rules of the audit. Fails (error 430) for a
    // control other than the suite's spreadsheet control, whose workbook the audit reads.
    bool DoAudit(const std::shared_ptr<ZQSpread120>& spreadsheet, const std::string& templateName,
                 const std::string& currencyName) override;

private:
    HostLinkRef link_;
};

// Registers ZQAudit.CAudit; its failed audits are counted in the link's outcome.
void RegisterAudit(ComponentRegistry& registry, HostLinkRef link = std::make_shared<HostLink>());

}  // namespace torvane::suite
