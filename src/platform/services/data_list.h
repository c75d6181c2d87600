// The suite's list class: items from LowerBound to UpperBound. A list that the suite hands back (the existing
// reports) starts at 1; UpperBound is below LowerBound when the list is empty.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/automation/object.h"
#include "platform/automation/variant.h"

namespace torvane {

class DataList : public Object {
public:
    explicit DataList(int32_t lowerBound = 1) : lower_(lowerBound) {}

    void Add(Variant item) { items_.push_back(std::move(item)); }
    int32_t LowerBound() const { return lower_; }
    int32_t UpperBound() const { return lower_ + static_cast<int32_t>(items_.size()) - 1; }
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    // The item at an index from LowerBound to UpperBound; error 9 outside.
    const Variant& Item(int32_t index) const;

private:
    int32_t lower_;
    std::vector<Variant> items_;
};

}  // namespace torvane
