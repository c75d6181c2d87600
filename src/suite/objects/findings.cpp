#include "suite/objects/findings.h"

namespace torvane::suite {
namespace {

struct FindingsState {
    SuiteFindings findings;
    ProgressSink progress;
};

FindingsState& State() {
    static FindingsState state;
    return state;
}

}  // namespace

SuiteFindings& Findings() { return State().findings; }

void ResetFindings() { State().findings = {}; }

void SetProgressSink(ProgressSink sink) { State().progress = std::move(sink); }

void ReportProgress(const std::string& what, size_t done, size_t total) {
    if (State().progress) State().progress(what, done, total);
}

}  // namespace torvane::suite
