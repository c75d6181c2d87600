// UpgradeZQSToV20.Convert: translates workbook content between the stored form and the current form.
#pragma once

#include "platform/automation/variant.h"

namespace torvane {

class VersionConvert : public Object {
public:
    // Stored form to current form.
    virtual Variant ConvertToNewVertion(const Variant& content, bool flag) = 0;
    // Current form to stored form.
    virtual Variant BackToOldVertion(const Variant& content, bool flag) = 0;
};

}  // namespace torvane
