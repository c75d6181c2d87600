#include "suite/store/iso_date.h"

#include <charconv>

#include <fmt/format.h>

#include "suite/store/store_error.h"

namespace torvane::suite {

std::string IsoDate(Date date) {
    const CivilDate civil = date.Civil();
    return fmt::format("{:04}-{:02}-{:02}", civil.year, civil.month, civil.day);
}

Date FromIsoDate(std::string_view text) {
    int32_t parts[3] = {};
    const char* cursor = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (cursor == end || *cursor != '-') break;
            ++cursor;
        }
        const auto [next, ec] = std::from_chars(cursor, end, parts[i]);
        if (ec != std::errc()) break;
        cursor = next;
        if (i == 2 && cursor == end && Date::IsValidCivil(parts[0], parts[1], parts[2]))
            return Date::FromCivil(parts[0], parts[1], parts[2]);
    }
    RaiseSuiteError(suite_errc::kStoreFailed, fmt::format("the store holds \"{}\" where a date belongs", text));
}

}  // namespace torvane::suite
