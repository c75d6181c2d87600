// Calc asks the add-in once for every cell, where the command's batch asks the component once for each distinct
// call: a sheet of a thousand cells that read six stored figures makes six calls of the component, not a
// thousand. An answer is kept only for the recalculation that asked for it (the add-in forgets them all once
// the office is idle again), since the command or another person may write the store between two of Calc's
// recalculations; whatever this process writes (a save, a hand-in, a receipt, a deletion, a login or logout)
// forgets them at once, as does a change of the session file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/variant.h"

namespace torvane::calc {

// The whole call as a key: the function, the calling report's context (whatever of its properties the
// component reads) and every argument with its kind, so that "1" and 1 are different calls. None for an
// argument that cannot be compared as a value (an array or an object): such a call is always made.
[[nodiscard]] std::optional<std::string> AnswerKey(std::string_view function, std::string_view context,
                                                   const std::vector<Variant>& args);

[[nodiscard]] std::optional<Variant> KeptAnswer(const std::string& key);
void KeepAnswer(std::string key, Variant answer);

// Every answer kept so far is forgotten; the next call of each asks the component again.
void ForgetAnswers() noexcept;

}  // namespace torvane::calc
