// The trace of calls into the suite: when the host opens a trace file, every member of an embedded suite
// component that the component calls writes one JSON object a line:
//   {"object": PROGID, "member": NAME, "args": [...], "result": ...}
// The session string is a secret and appears only as «PropsString»; workbook content appears as its size.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/automation/variant.h"

namespace torvane::suite {

// One traced argument or result, already in its JSON form.
struct TraceValue {
    TraceValue(const Variant& value);
    TraceValue(const std::string& value) : json(value) {}
    TraceValue(const char* value) : json(value) {}
    TraceValue(int32_t value) : json(value) {}
    TraceValue(bool value) : json(value) {}
    explicit TraceValue(nlohmann::json value) : json(std::move(value)) {}
    nlohmann::json json;
};

// The session string, written as «PropsString» (an empty one as the empty text it is). The string is kept as a
// secret of the process: from then on every text of the trace that holds it is written as «PropsString»,
// whichever argument or result carries it.
TraceValue Secret(const std::string& propsString);

class CallTrace {
public:
    // Starts writing to the file (appending; a new file is the owner's alone, a link is refused); an empty path
    // stops the trace. Fails when the file cannot be opened.
    static void Open(const std::string& path);
    static bool Enabled();
    static void Record(std::string_view progId, std::string_view member, std::initializer_list<TraceValue> args,
                       const TraceValue& result);
    // A secret that no line of the trace may show (a session string, the token in it); empty ones are ignored.
    static void KeepSecret(std::string value);
};

// Records the call when the trace is on; costs one test when it is off.
inline void Trace(std::string_view progId, std::string_view member, std::initializer_list<TraceValue> args,
                  const TraceValue& result) {
    if (CallTrace::Enabled()) CallTrace::Record(progId, member, args, result);
}

}  // namespace torvane::suite
