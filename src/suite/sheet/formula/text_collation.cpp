#include "suite/sheet/formula/text_collation.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include <unicode/ucol.h>

#include "suite/sheet/model/defined_names.h"

namespace torvane::suite {
namespace {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool AllAsciiAlnum(std::string_view text) {
    for (char c : text)
        if (!IsAsciiAlnum(c)) return false;
    return true;
}

struct CollatorClose {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};

// One collator for each thread: the root order with the second strength, where accents count and case does
// not. Null when ICU cannot open it, and texts then compare by their letters in upper case.
UCollator* TheCollator() {
    thread_local std::unique_ptr<UCollator, CollatorClose> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UCollator, CollatorClose> opened(ucol_open("", &status));
        if (U_FAILURE(status)) return std::unique_ptr<UCollator, CollatorClose>();
        ucol_setStrength(opened.get(), UCOL_SECONDARY);
        return opened;
    }();
    return collator.get();
}

int Folded(std::string_view a, std::string_view b) {
    const size_t length = std::min(a.size(), b.size());
    for (size_t i = 0; i < length; ++i) {
        const char x = AsciiUpper(a[i]), y = AsciiUpper(b[i]);
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace

int CollateTexts(std::string_view a, std::string_view b) {
    // Letters and digits of ASCII alone order alike in the collation and by their codes in upper case.
    if (AllAsciiAlnum(a) && AllAsciiAlnum(b)) return Folded(a, b);
    constexpr size_t kLongest = std::numeric_limits<int32_t>::max();
    UCollator* collator = TheCollator();
    if (!collator || a.size() > kLongest || b.size() > kLongest) return Folded(a, b);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = ucol_strcollUTF8(collator, a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), &status);
    if (U_FAILURE(status)) return Folded(a, b);
    if (result != UCOL_EQUAL) return result == UCOL_LESS ? -1 : 1;
    // Texts that the collation cannot tell apart are equal only when they are the same but for letter case:
    // a character the collation passes over (a soft hyphen, a zero-width space) still counts.
    const std::string x = FoldName(a), y = FoldName(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

}  // namespace torvane::suite
