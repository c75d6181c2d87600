#include "suite/objects/stored_content.h"

#include <fmt/format.h>

#include "suite/sheet/stored/stored_form.h"
#include "suite/store/store_error.h"

namespace torvane::suite {

void CheckStoredContent(const Bytes& content) {
    if (content.empty()) RaiseSuiteError(suite_errc::kBadInput, "the workbook content is empty");
    try {
        (void)ReadStoredForm(content);
    } catch (const ComError& error) {
        RaiseSuiteError(suite_errc::kBadInput, "the workbook content cannot be stored: " + error.Description());
    }
}

const Bytes& ContentBytes(const Variant& content) {
    if (content.Type() != VarType::Bytes)
        RaiseSuiteError(suite_errc::kBadInput, "workbook content must be a byte array, not " + DebugText(content));
    return content.BytesValue();
}

Variant ReadStoredCell(const Bytes& content, const std::string& sheet, const std::string& cell) {
    const Workbook book = ReadStoredForm(content);
    const auto index = sheet.empty() ? std::optional<size_t>(0) : book.FindSheet(sheet);
    if (!index || *index >= book.SheetCount())
        RaiseSuiteError(suite_errc::kNotFound, fmt::format("the workbook has no sheet \"{}\"", sheet));
    const auto ref = CellRef::Parse(cell);
    if (!ref) RaiseSuiteError(suite_errc::kBadInput, fmt::format("\"{}\" is no cell", cell));
    return book.SheetAt(*index).Value(*ref);
}

}  // namespace torvane::suite
