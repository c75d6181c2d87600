#include "suite/sheet_components/version_converter.h"

#include "platform/suite/prog_ids.h"
#include "suite/calls/traced_call.h"
#include "suite/sheet/stored/stored_form.h"
#include "suite/sheet/xlsx/xlsx_reader.h"
#include "suite/sheet/xlsx/xlsx_writer.h"

namespace torvane::suite {
namespace {

const Bytes& ContentBytes(const Variant& content) {
    if (content.Type() != VarType::Bytes) RaiseError(errc::kTypeMismatch);
    return content.BytesValue();
}

}  // namespace

Variant VersionConverter::ConvertToNewVertion(const Variant& content, bool flag) {
    return TracedCall(
        progid::kVersionConvert, "ConvertToNewVertion",
        [&] { return Variant(WriteXlsx(ReadStoredForm(ContentBytes(content)))); }, content, flag);
}

Variant VersionConverter::BackToOldVertion(const Variant& content, bool flag) {
    return TracedCall(
        progid::kVersionConvert, "BackToOldVertion",
        [&] { return Variant(WriteStoredForm(ReadXlsx(ContentBytes(content)))); }, content, flag);
}

}  // namespace torvane::suite
