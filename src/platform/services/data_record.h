// The suite's record class: named fields, found by hashing, kept in the order they were first set. Field
// names are free text and compared exactly; the text cache of the translations uses whole messages as names.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/automation/object.h"
#include "platform/automation/variant.h"

namespace torvane {

class DataRecord : public Object {
public:
    // The field's value; error 3265 when the record has no field of that name.
    const Variant& GetField(std::string_view name) const;
    // Sets a field, adding it when the record does not hold it yet.
    void SetField(std::string_view name, Variant value);
    // The field's value, or the default when the record has no field of that name.
    Variant GetFieldOr(std::string_view name, const Variant& defaultValue) const;
    bool HasField(std::string_view name) const;
    // Field names in the order they were added.
    const std::vector<std::string>& FieldNames() const { return names_; }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Variant, Hash, std::equal_to<>> fields_;
    std::vector<std::string> names_;
};

}  // namespace torvane
