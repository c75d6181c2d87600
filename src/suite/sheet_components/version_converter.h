// UpgradeZQSToV20.Convert: turns workbook content from the stored form (what the store keeps) into the
// current form (.xlsx, what the host works in) and back, through the document model, so that nothing the
// workbook carries is lost either way: stored -> .xlsx -> stored gives back the same bytes. The flag that
// both take is accepted and changes nothing: the conversion has one way of working.
#pragma once

#include "platform/suite/version_convert.h"

namespace torvane::suite {

class VersionConverter final : public VersionConvert {
public:
    // Content is a Variant holding bytes; anything else fails with error 13, and content that is not in
    // the form the member expects fails with sheet_errc::kContentRefused.
    Variant ConvertToNewVertion(const Variant& content, bool flag) override;
    Variant BackToOldVertion(const Variant& content, bool flag) override;
};

}  // namespace torvane::suite
