#include "suite/store/store_location.h"

#include <libpq-fe.h>

#include <cctype>
#include <memory>

#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool IsServiceName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.'))
            return false;
    return true;
}

// A text that starts as libpq's "keyword=value" connection strings do, with one of the keywords that name a
// server, a database or how to reach it: a file of that name would be a strange store.
bool IsKeywordForm(std::string_view text) {
    static constexpr std::string_view kKeywords[] = {
        "host",      "hostaddr", "port",        "dbname",  "user",           "password",        "passfile",
        "sslmode",   "sslpassword", "sslcert",  "sslkey",  "sslrootcert",    "connect_timeout", "options",
        "application_name", "target_session_attrs", "channel_binding", "gssencmode", "requiressl"};
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string_view::npos) return false;
    const size_t end = text.find_first_of(" \t=", i);
    if (end == std::string_view::npos) return false;
    const std::string_view keyword = text.substr(i, end - i);
    const size_t equals = text.find_first_not_of(" \t", end);
    if (equals == std::string_view::npos || text[equals] != '=') return false;
    for (std::string_view known : kKeywords)
        if (keyword == known) return true;
    return false;
}

// Whether the text names a password at all, as a keyword or a URI parameter: a text that libpq cannot read
// then says nothing of where it failed, since its reason may quote a piece of the password.
bool MentionsPassword(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("password") != std::string::npos;
}

struct OptionsFree {
    void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};

}  // namespace

bool IsServerLocation(std::string_view text) {
    return StartsWith(text, "postgresql://") || StartsWith(text, "postgres://") || StartsWith(text, "service=") ||
           IsKeywordForm(text);
}

StoreLocation ParseStoreLocation(std::string_view text) {
    if (!IsServerLocation(text)) return {Engine::Sqlite, std::string(text), std::string(text)};
    if (StartsWith(text, "service=") && !IsServiceName(text.substr(8))) throw StoreError(StoreFault::kBadServiceName);
    // The session string keeps the location between ';' separators.
    if (text.find(';') != std::string_view::npos) throw StoreError(StoreFault::kSemicolonInLocation);
    char* error = nullptr;
    std::unique_ptr<PQconninfoOption, OptionsFree> options(PQconninfoParse(std::string(text).c_str(), &error));
    if (!options) {
        std::string why = error ? error : "out of memory";
        PQfreemem(error);
        while (!why.empty() && why.back() == '\n') why.pop_back();
        // libpq's reason names the faulty part only, never the whole text; but that part may be a piece of
        // a password, which is refused in any case.
        if (MentionsPassword(text)) throw StoreError(StoreFault::kPasswordInLocation);
        throw StoreError(StoreFault::kBadLocation, {why});
    }
    std::string user, host, port, dbname, service;
    for (const PQconninfoOption* option = options.get(); option->keyword; ++option) {
        const std::string_view keyword = option->keyword;
        if (!option->val || !*option->val) continue;
        if (keyword == "password" || keyword == "sslpassword") throw StoreError(StoreFault::kPasswordInLocation);
        if (keyword == "user") user = option->val;
        else if (keyword == "host") host = option->val;
        else if (keyword == "port") port = option->val;
        else if (keyword == "dbname") dbname = option->val;
        else if (keyword == "service") service = option->val;
    }
    if (!service.empty()) return {Engine::Postgresql, std::string(text), "service=" + service};
    // A socket folder cannot stand in the host part of a URI; it goes into the query, as libpq reads it.
    const bool socket = !host.empty() && host.front() == '/';
    std::string shown = "postgresql://" + (user.empty() ? std::string() : user + "@") + (socket ? "" : host) +
                        (port.empty() || socket ? "" : ":" + port) + "/" + dbname;
    if (socket) shown += "?host=" + host + (port.empty() ? "" : "&port=" + port);
    return {Engine::Postgresql, std::string(text), shown};
}

}  // namespace torvane::suite
