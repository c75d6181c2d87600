// torvane demo: seeds a demo suite in a temporary folder, logs its accountant in for this process only, and
// walks the road of a typical request with a scripted person, printing each step with what the person does
// and what the dialogs say: fill the monthly template for the current month in the first currency, enter
// values, evaluate its formulas, save, audit, view the stored period, run the pre-submission check, hand
// the data up, and delete the period's data. The folder goes when the demo ends.
#pragma once

#include "host/command_line.h"
#include "host/output.h"

namespace torvane::host {

// True when every step ran; a step that fails is reported and the demo goes on with the next.
[[nodiscard]] bool RunDemo(const GlobalOptions& options, Output& output);

}  // namespace torvane::host
