// The identity of a store: a random number that the store is given once and keeps wherever it goes (a copy
// made by suite copy is the same store moved). It tells two stores apart where their locations cannot, so
// that what was opened from one store is never stored into another that happens to have the same template
// ids.
#pragma once

#include <string>

namespace torvane::suite {

class Database;

// The store's identity; a store without one gets it now. Empty only when it has none and the connection may
// not write one (a person's role on a server store whose administration has not run since): then nothing
// tells it from another store but its location.
[[nodiscard]] std::string StoreIdentity(Database& database);
// The same for the store of a session.
[[nodiscard]] std::string SessionStoreIdentity(const std::string& propsString);

}  // namespace torvane::suite
