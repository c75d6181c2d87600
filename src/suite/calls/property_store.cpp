#include "suite/calls/property_store.h"

#include "platform/os/os.h"
#include "platform/suite/prog_ids.h"
#include "suite/calls/traced_call.h"

namespace torvane::suite {
namespace {

Variant Read(int32_t processId, std::string_view name) {
    auto& store = PropertyStore();
    std::lock_guard lock(store.mutex);
    auto it = store.values.find(std::pair<int32_t, std::string>(processId, std::string(name)));
    return it == store.values.end() ? Variant() : it->second;
}

void Write(int32_t processId, std::string_view name, const Variant& value) {
    auto& store = PropertyStore();
    std::lock_guard lock(store.mutex);
    store.values[{processId, std::string(name)}] = value;
}

// The session string is never written into a trace, whatever property holds it.
TraceValue Traced(std::string_view name, const Variant& value) {
    return name == kPropsStringProperty && value.IsString() ? SessionSecret(value.StringValue()) : TraceValue(value);
}

}  // namespace

// The component reads the session string twice before every call into the suite: the trace's values are
// made only when there is a trace.
Variant SharePropsObject::getproperty(int32_t& processId, std::string& name) {
    Variant value = Read(processId, name);
    if (CallTrace::Enabled()) Trace(progid::kShareProps, "getproperty", {processId, name}, Traced(name, value));
    return value;
}

void SharePropsObject::setproperty(int32_t processId, const std::string& name, const Variant& value) {
    Write(processId, name, value);
    if (CallTrace::Enabled()) Trace(progid::kShareProps, "setproperty", {processId, name, Traced(name, value)}, Variant());
}

Variant ReadProcessProperty(std::string_view name) { return Read(GetCurrentProcessId(), name); }

void PublishProcessProperty(std::string_view name, const Variant& value) {
    // What the process publishes as its session string is a secret of the trace before any call carries it.
    if (name == kPropsStringProperty && value.IsString()) KeepSessionSecret(value.StringValue());
    Write(GetCurrentProcessId(), name, value);
}

PropertyStoreState& PropertyStore() {
    static PropertyStoreState state;
    return state;
}

void ResetPropertyStore() {
    auto& store = PropertyStore();
    std::lock_guard lock(store.mutex);
    store.values.clear();
}

}  // namespace torvane::suite
