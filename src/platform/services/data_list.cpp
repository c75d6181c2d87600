#include "platform/services/data_list.h"

namespace torvane {

const Variant& DataList::Item(int32_t index) const {
    if (index < LowerBound() || index > UpperBound()) RaiseError(errc::kSubscriptOutOfRange);
    return items_[static_cast<size_t>(index - lower_)];
}

}  // namespace torvane
