// The long loops of the suite tell how far they are, for a host that shows it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace torvane::suite {

// Called with what is being done (a text for the person), how much of it is done and how much there is.
using ProgressSink = std::function<void(const std::string& what, size_t done, size_t total)>;
// The sink that ReportProgress calls; none (the default) keeps the suite silent.
void SetProgressSink(ProgressSink sink);
void ReportProgress(const std::string& what, size_t done, size_t total);

}  // namespace torvane::suite
