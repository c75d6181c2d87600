#include "platform/services/data_record.h"

namespace torvane {

const Variant& DataRecord::GetField(std::string_view name) const {
    auto it = fields_.find(name);
    if (it == fields_.end()) RaiseError(errc::kFieldNotFound);
    return it->second;
}

void DataRecord::SetField(std::string_view name, Variant value) {
    auto it = fields_.find(name);
    if (it != fields_.end()) {
        it->second = std::move(value);
        return;
    }
    names_.emplace_back(name);
    fields_.emplace(std::string(name), std::move(value));
}

Variant DataRecord::GetFieldOr(std::string_view name, const Variant& defaultValue) const {
    auto it = fields_.find(name);
    return it == fields_.end() ? defaultValue : it->second;
}

bool DataRecord::HasField(std::string_view name) const { return fields_.find(name) != fields_.end(); }

}  // namespace torvane
