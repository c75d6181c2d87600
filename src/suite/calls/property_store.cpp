#include "suite/calls/property_store.h"

#include "platform/automation/process_state.h"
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

// A property's value as the trace shows it: the session string is never written into a trace, whatever
// property holds it.
struct PropertyValue {
    std::string_view name;
    Variant value;
};

TraceValue TraceArg(const PropertyValue& property) {
    return property.name == kPropsStringProperty && property.value.IsString()
               ? SessionSecret(property.value.StringValue())
               : TraceValue(property.value);
}

}  // namespace

// The component reads the session string twice before every call into the suite: the trace's values are
// made only when there is a trace.
Variant SharePropsObject::getproperty(int32_t& processId, std::string& name) {
    return TracedCall(
               progid::kShareProps, "getproperty", [&] { return PropertyValue{name, Read(processId, name)}; },
               processId, name)
        .value;
}

void SharePropsObject::setproperty(int32_t processId, const std::string& name, const Variant& value) {
    TracedCall(
        progid::kShareProps, "setproperty", [&] { Write(processId, name, value); }, processId, name,
        PropertyValue{name, value});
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

const ProcessState kPropertyStoreState(ResetPropertyStore);

}  // namespace torvane::suite
