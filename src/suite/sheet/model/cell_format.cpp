#include "suite/sheet/model/cell_format.h"

#include <algorithm>

#include "platform/automation/com_error.h"

namespace torvane::suite {

CellFormat DefaultCellFormat() {
    CellFormat format;
    format.font.size = 11;
    format.font.name = "Calibri";
    format.font.family = 2;
    format.fill.pattern = PatternFill{"none", {}, {}};
    format.border = Border{{}, {}, {}, BorderLine{}, BorderLine{}, BorderLine{}, BorderLine{}, BorderLine{}, {}, {}};
    return format;
}

CellFormats::CellFormats() : namedStyleFormats{DefaultCellFormat()}, formats_{DefaultCellFormat()} {
    namedStyles.push_back(NamedStyle{"Normal", 0, 0, {}, {}, {}});
}

const CellFormat& CellFormats::At(size_t index) const {
    if (index >= formats_.size()) RaiseError(errc::kSubscriptOutOfRange);
    return formats_[index];
}

uint32_t CellFormats::Add(const CellFormat& format) {
    // A workbook has a few dozen formats; a look along them costs less than keeping an index of them.
    const auto found = std::find(formats_.begin(), formats_.end(), format);
    if (found != formats_.end()) return static_cast<uint32_t>(found - formats_.begin());
    formats_.push_back(format);
    return static_cast<uint32_t>(formats_.size() - 1);
}

void CellFormats::Assign(std::vector<CellFormat> formats) {
    if (formats.empty()) RaiseError(errc::kInvalidCall, "a workbook has at least its default format");
    formats_ = std::move(formats);
}

}  // namespace torvane::suite
