#include "suite/objects/progress.h"

namespace torvane::suite {
namespace {

ProgressSink& Sink() {
    static ProgressSink sink;
    return sink;
}

}  // namespace

void SetProgressSink(ProgressSink sink) { Sink() = std::move(sink); }

void ReportProgress(const std::string& what, size_t done, size_t total) {
    if (Sink()) Sink()(what, done, total);
}

}  // namespace torvane::suite
