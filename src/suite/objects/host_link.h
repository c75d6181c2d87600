// What passes between the host and the suite's components around the component's calls. The component's
// methods answer True whenever a check or an exchange ran, whatever it found, and take no say of the host's
// in how an exchange runs; so the host hands one link to RegisterSuiteComponents, sets its choices there
// before it calls the component, and reads afterwards what the components made from then on found.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "suite/calls/refusal.h"

namespace torvane::suite {

// What the host chose for the next hand-in: every stored report, not only those saved since their last
// hand-in; and reports whose in-table audit did not pass since their last save as well, marked so.
struct HandInChoice {
    bool all = false;
    bool force = false;
};

struct HostChoices {
    HandInChoice handIn;
};

// What the suite's checks and exchanges found, for a host that must tell a failed audit from a passed one
// (torvane --exit-code) or name the package that was written.
struct SuiteOutcome {
    int failedAudits = 0;          // reports whose in-table audit failed
    int failedRelationChecks = 0;  // relation checks that found a relation failing, missing or unreadable
    int failedExchanges = 0;       // exchanges that refused a package, or handed nothing in
    std::vector<std::filesystem::path> packagesWritten;  // the data packages that handing in wrote
    // What the exchanges refused, in their order, so that the host can add its advice to the suite's words.
    std::vector<Refusal> refused;
};

struct HostLink {
    HostChoices choices;
    SuiteOutcome outcome;
};

using HostLinkRef = std::shared_ptr<HostLink>;

}  // namespace torvane::suite
