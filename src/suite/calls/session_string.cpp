#include "suite/calls/session_string.h"

#include <fmt/format.h>

#include "platform/automation/text.h"

namespace torvane::suite {

std::string MakeSessionString(const SessionString& session) {
    return fmt::format("Store={};Session={};Language={};", session.store, session.token, session.language);
}

std::optional<SessionString> ParseSessionString(std::string_view text) {
    SessionString session;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view entry = text.substr(start, end - start);
        start = end + 1;
        const size_t equals = entry.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string key = Trim(entry.substr(0, equals));
        const std::string_view value = entry.substr(equals + 1);
        if (EqualsNoCase(key, "Store")) session.store = value;
        else if (EqualsNoCase(key, "Session")) session.token = value;
        else if (EqualsNoCase(key, "Language")) session.language = value;
    }
    if (session.store.empty() || session.token.empty()) return std::nullopt;
    return session;
}

}  // namespace torvane::suite
