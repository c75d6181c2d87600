// An array of plain records with a chosen first index, as the dialogs hold templates and currencies: the
// template list starts at 0, the list of reports with data for a period at 1. UBound is below LBound when
// the array is empty.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/automation/com_error.h"

namespace torvane {

template <class Record>
class RecordArray {
public:
    int32_t LBound() const { return lower_; }
    int32_t UBound() const { return lower_ + static_cast<int32_t>(items_.size()) - 1; }
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    bool Empty() const { return items_.empty(); }

    Record& operator[](int32_t index) { return items_.at(Offset(index)); }
    const Record& operator[](int32_t index) const { return items_.at(Offset(index)); }

    // ReDim: exactly the indices lower to upper, with fresh records.
    void Redim(int32_t lower, int32_t upper) {
        lower_ = lower;
        items_.assign(upper >= lower ? static_cast<size_t>(upper - lower + 1) : 0, Record{});
    }
    // ReDim Preserve: a new upper bound, keeping the records that still fit.
    void RedimPreserve(int32_t upper) {
        items_.resize(upper >= lower_ ? static_cast<size_t>(upper - lower_ + 1) : 0);
    }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    size_t Offset(int32_t index) const {
        if (index < LBound() || index > UBound()) RaiseError(errc::kSubscriptOutOfRange);
        return static_cast<size_t>(index - lower_);
    }

    int32_t lower_ = 0;
    std::vector<Record> items_;
};

}  // namespace torvane
