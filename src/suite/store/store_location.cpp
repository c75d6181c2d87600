#include "suite/store/store_location.h"

#include <libpq-fe.h>

#include <memory>

#include <fmt/format.h>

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

struct OptionsFree {
    void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};

}  // namespace

bool IsServerLocation(std::string_view text) {
    return StartsWith(text, "postgresql://") || StartsWith(text, "postgres://") || StartsWith(text, "service=");
}

StoreLocation ParseStoreLocation(std::string_view text) {
    if (!IsServerLocation(text)) return {Engine::Sqlite, std::string(text), std::string(text)};
    if (StartsWith(text, "service=") && !IsServiceName(text.substr(8)))
        RaiseSuiteError(suite_errc::kBadInput,
                        "a service location is service=NAME, with a name of letters, digits, _, - and . only");
    // The session string keeps the location between ';' separators.
    if (text.find(';') != std::string_view::npos)
        RaiseSuiteError(suite_errc::kBadInput, "a store location may not hold \";\"");
    char* error = nullptr;
    std::unique_ptr<PQconninfoOption, OptionsFree> options(PQconninfoParse(std::string(text).c_str(), &error));
    if (!options) {
        std::string why = error ? error : "out of memory";
        PQfreemem(error);
        while (!why.empty() && why.back() == '\n') why.pop_back();
        // libpq's reason names the faulty part only, never the whole text.
        RaiseSuiteError(suite_errc::kBadInput, fmt::format("the server location cannot be read: {}", why));
    }
    std::string user, host, port, dbname, service;
    for (const PQconninfoOption* option = options.get(); option->keyword; ++option) {
        const std::string_view keyword = option->keyword;
        if (!option->val || !*option->val) continue;
        if (keyword == "password" || keyword == "sslpassword")
            RaiseSuiteError(suite_errc::kBadInput,
                            "a store location may not carry a password: keep it in the password file (~/.pgpass) or "
                            "in the service file, where only you can read it");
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
