#include "suite/objects/stored_content.h"

#include "suite/store/store_error.h"

namespace torvane::suite {

void CheckStoredContent(const Bytes& content) {
    if (content.empty()) RaiseSuiteError(suite_errc::kBadInput, "the workbook content is empty");
}

const Bytes& ContentBytes(const Variant& content) {
    if (content.Type() != VarType::Bytes)
        RaiseSuiteError(suite_errc::kBadInput, "workbook content must be a byte array, not " + DebugText(content));
    return content.BytesValue();
}

}  // namespace torvane::suite

namespace torvane::suite {

Variant ReadStoredCell(const Bytes&, const std::string& sheet, const std::string& cell) {
    RaiseSuiteError(suite_errc::kStoreFailed, "cannot read " + sheet + "!" + cell + " yet");
}

}  // namespace torvane::suite
