#include "platform/automation/component_registry.h"

#include "platform/automation/process_state.h"

namespace torvane {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Register(std::string progId, Factory factory) {
    factories_.insert_or_assign(std::move(progId), std::move(factory));
}

void ComponentRegistry::Unregister(std::string_view progId) {
    if (auto it = factories_.find(progId); it != factories_.end()) factories_.erase(it);
}

bool ComponentRegistry::IsRegistered(std::string_view progId) const { return factories_.find(progId) != factories_.end(); }

void ComponentRegistry::Reset() { factories_.clear(); }

const ProcessState kRegistryState([] { ComponentRegistry::Instance().Reset(); });

ObjectRef ComponentRegistry::Create(std::string_view progId) const {
    auto it = factories_.find(progId);
    if (it == factories_.end()) RaiseError(errc::kCannotCreateObject);
    ObjectRef object = it->second();
    if (!object) RaiseError(errc::kCannotCreateObject);
    return object;
}

}  // namespace torvane
