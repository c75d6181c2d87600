// Creation of components by program identifier. The host registers the embedded suite's factories, tests
// register fakes under the same identifiers; creating an identifier that nobody registered fails with error
// 429, which is how a missing suite component shows itself.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/automation/com_error.h"
#include "platform/automation/object.h"

namespace torvane {

class ComponentRegistry {
public:
    using Factory = std::function<ObjectRef()>;

    // The process-wide registry.
    static ComponentRegistry& Instance();

    void Register(std::string progId, Factory factory);
    void Unregister(std::string_view progId);
    bool IsRegistered(std::string_view progId) const;
    void Reset();

    // A new object of the component; error 429 when the identifier is unknown or its factory gives nothing.
    ObjectRef Create(std::string_view progId) const;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Factory, Hash, std::equal_to<>> factories_;
};

// CreateObject(progId) as interface T; error 430 when the object does not offer T.
template <class T>
std::shared_ptr<T> CreateObject(std::string_view progId) {
    auto object = std::dynamic_pointer_cast<T>(ComponentRegistry::Instance().Create(progId));
    if (!object) RaiseError(errc::kNoSuchInterface);
    return object;
}

}  // namespace torvane
