// What the suite's checks and exchanges found in this process, kept for the host that called the component:
// the component's methods answer True whenever a check or an exchange ran, whatever it found, so a host
// that must tell a failed audit from a passed one (torvane --exit-code) or name the package that was
// written reads it here. The long loops of the suite also tell how far they are, for a host that shows it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace torvane::suite {

struct SuiteFindings {
    int failedAudits = 0;          // reports whose in-table audit failed
    int failedRelationChecks = 0;  // relation checks that found a relation failing, missing or unreadable
    int failedExchanges = 0;       // exchanges that refused a package, or handed nothing in
    std::vector<std::filesystem::path> packagesWritten;  // the data packages that handing in wrote
};

[[nodiscard]] SuiteFindings& Findings();
void ResetFindings();

// Called with what is being done (a text for the person), how much of it is done and how much there is.
using ProgressSink = std::function<void(const std::string& what, size_t done, size_t total)>;
// The sink that ReportProgress calls; none (the default) keeps the suite silent.
void SetProgressSink(ProgressSink sink);
void ReportProgress(const std::string& what, size_t done, size_t total);

}  // namespace torvane::suite
