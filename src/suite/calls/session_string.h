// The session string that login publishes as "PropsString": Store=<absolute path of the store file>;
// Session=<token>;Language=<code>; . The component passes it on whole and reads only its Language entry; the
// suite reads the store and the token from it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torvane::suite {

struct SessionString {
    std::string store;
    std::string token;
    std::string language;
};

[[nodiscard]] std::string MakeSessionString(const SessionString& session);
// The entries (keys in any letter case); nothing when the store or the token is missing.
[[nodiscard]] std::optional<SessionString> ParseSessionString(std::string_view text);

}  // namespace torvane::suite
