#include "suite/sheet_components/version_converter.h"

#include "platform/suite/prog_ids.h"
#include "suite/sheet/stored/stored_form.h"
#include "suite/sheet/xlsx/xlsx_reader.h"
#include "suite/sheet/xlsx/xlsx_writer.h"
#include "suite/trace/call_trace.h"

namespace torvane::suite {
namespace {

const Bytes& ContentBytes(const Variant& content) {
    if (content.Type() != VarType::Bytes) RaiseError(errc::kTypeMismatch);
    return content.BytesValue();
}

}  // namespace

Variant VersionConverter::ConvertToNewVertion(const Variant& content, bool flag) {
    Variant converted = WriteXlsx(ReadStoredForm(ContentBytes(content)));
    Trace(progid::kVersionConvert, "ConvertToNewVertion", {content, flag}, converted);
    return converted;
}

Variant VersionConverter::BackToOldVertion(const Variant& content, bool flag) {
    Variant converted = WriteStoredForm(ReadXlsx(ContentBytes(content)));
    Trace(progid::kVersionConvert, "BackToOldVertion", {content, flag}, converted);
    return converted;
}

}  // namespace torvane::suite
