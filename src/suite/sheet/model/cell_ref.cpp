#include "suite/sheet/model/cell_ref.h"

#include "suite/sheet/model/sheet_error.h"

namespace torvane::suite {
namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<int32_t> ParseColumnName(std::string_view letters) {
    if (letters.empty() || letters.size() > 3) return std::nullopt;
    int32_t column = 0;
    for (char c : letters) {
        if (!IsLetter(c)) return std::nullopt;
        column = column * 26 + ((c & ~0x20) - 'A' + 1);
    }
    if (column > kMaxColumns) return std::nullopt;
    return column;
}

std::string ColumnName(int32_t column) {
    std::string name;
    for (; column > 0; column = (column - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (column - 1) % 26));
    return name;
}

std::optional<CellRef> CellRef::Parse(std::string_view text) {
    size_t at = 0;
    if (at < text.size() && text[at] == '$') ++at;
    const size_t lettersStart = at;
    while (at < text.size() && IsLetter(text[at])) ++at;
    const auto column = ParseColumnName(text.substr(lettersStart, at - lettersStart));
    if (!column) return std::nullopt;
    if (at < text.size() && text[at] == '$') ++at;
    if (at == text.size() || text[at] == '0' || text.size() - at > 7) return std::nullopt;
    int32_t row = 0;
    for (; at < text.size(); ++at) {
        if (!IsDigit(text[at])) return std::nullopt;
        row = row * 10 + (text[at] - '0');
    }
    if (row > kMaxRows) return std::nullopt;
    return CellRef{row, *column};
}

CellRef CellRef::FromText(std::string_view text) {
    if (auto ref = Parse(text)) return *ref;
    RaiseSheetError(sheet_errc::kInvalidAddress, "no cell address: " + std::string(text));
}

std::string CellRef::Text() const { return ColumnName(column) + std::to_string(row); }

}  // namespace torvane::suite
