// The base of every automation object: what a Variant holds by reference and what the component registry
// creates. Objects are shared; the last reference releases them, as the automation run time does.
#pragma once

#include <memory>

namespace torvane {

class Object {
public:
    virtual ~Object() = default;
};

using ObjectRef = std::shared_ptr<Object>;

}  // namespace torvane
