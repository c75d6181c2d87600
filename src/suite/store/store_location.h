// Where a store is: a path names the embedded SQLite file; a postgresql:// (or postgres://) URI, libpq's
// "host=... dbname=..." connection text or "service=NAME" (a service of libpq's service file) names a
// database on a PostgreSQL server. A location
// never carries a password: libpq takes it from its password file (~/.pgpass) or the service file, so that
// it appears in no command line, session file, trace or message. Messages show a server location as its
// user, host, port and database only.
#pragma once

#include <string>
#include <string_view>

#include "suite/store/database.h"

namespace torvane::suite {

struct StoreLocation {
    Engine engine = Engine::Sqlite;
    std::string text;   // the location as given: the path, or libpq's connection text
    std::string shown;  // what messages show: the path, or the server location without credentials
};

// Whether the text names a server store rather than a file.
[[nodiscard]] bool IsServerLocation(std::string_view text);
// Reads a location; refuses a server location that carries a password or cannot be read, with a message
// that does not repeat it whole.
[[nodiscard]] StoreLocation ParseStoreLocation(std::string_view text);

}  // namespace torvane::suite
