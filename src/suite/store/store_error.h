// The error numbers that the embedded suite raises, in the range that automation components keep for their
// own errors (vbObjectError + 513 and up), so that a caller can tell a refused filter from a busy store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/automation/com_error.h"

namespace torvane::suite {

namespace suite_errc {
inline constexpr int32_t kObjectErrorBase = errc::kObjectErrorBase;
inline constexpr int32_t kStoreFailed = kObjectErrorBase + 513;
inline constexpr int32_t kStoreBusy = kObjectErrorBase + 514;
inline constexpr int32_t kFilterRefused = kObjectErrorBase + 515;
inline constexpr int32_t kSessionInvalid = kObjectErrorBase + 516;
inline constexpr int32_t kNotFound = kObjectErrorBase + 517;
inline constexpr int32_t kBadInput = kObjectErrorBase + 518;
inline constexpr int32_t kExchangeRefused = kObjectErrorBase + 519;
inline constexpr int32_t kAlreadyExists = kObjectErrorBase + 520;
inline constexpr int32_t kRightRefused = kObjectErrorBase + 521;
inline constexpr int32_t kOutOfScope = kObjectErrorBase + 522;
inline constexpr int32_t kDiskFull = kObjectErrorBase + 523;
// The period of the report was accepted by the parent: its data is locked until the parent reopens it.
inline constexpr int32_t kLocked = kObjectErrorBase + 524;
}  // namespace suite_errc

inline constexpr const char* kStoreSource = "Torvane.Store";

// Raises a suite error with the store as its source.
[[noreturn]] void RaiseSuiteError(int32_t number, std::string description, std::string source = kStoreSource);

// What the store has to tell a person about itself. The store knows no language: it raises the code with its
// arguments, and the business objects put it into the process's language where they turn failures into
// ComErrors (suite/calls/traced_call.h). Its description is the store's own diagnostic, for logs and tests.
enum class StoreFault {
    kMissing,         // no store at the path; argument: the path (or the server location, as messages show it)
    kBusy,            // another process held the store for longer than the busy timeout
    kUnreachable,     // the store's server cannot be reached; arguments: the location, libpq's reason
    kConnectionLost,  // the connection to the store's server broke; arguments: the location, the reason
    kRefused,         // the store refused a change that its schema does not allow; argument: the location
    kFailed,          // any other failure of the store; arguments: the location, the engine's code
    kTaken,           // a new store's path holds a file already; argument: the path
    kBadPath,         // a store path that no store may have; argument: the path
    kUnknownSetting,  // argument: the setting's key
    kBadSetting,      // a value that the setting does not take; arguments: the key, the value
    kDiskFull,        // the disk (or the quota) is full; argument: the file's path
    kWriteFailed,     // a file cannot be written; arguments: its path, the system's reason
    kReadFailed,      // a file cannot be read; arguments: its path, the system's reason
    kLinkRefused,     // a link stands where a private file is to be written; argument: the path
    kNotOwnFile,      // a file to append to is no regular file of the user's; argument: the path
    kNotAFile,        // a file to read is no regular file; argument: the path
    kTooLarge,        // a file beyond its limit, refused before it is read; arguments: path, size, limit
    kNoServerClient,  // the PostgreSQL client library cannot be loaded; argument: the reason
    kNotAStore,       // the file at the path is no database at all; arguments: the path, "", the engine's words
    kNoFolder,        // a new store's folder does not exist; arguments: the path, the folder
    kNoPassword,      // the store's server wants a password that nothing supplied; arguments: location, reason
    kOlderSchema,     // the store's schema is older than this program's; arguments: location, its version, ours
    kNewerSchema,     // a newer program's store, which this one must not change; arguments as kOlderSchema
    kNoAnswer,        // the store's server stopped answering for the busy timeout; arguments: location, seconds
    // A server location that is refused. None repeats the location: it may hold a password.
    kPasswordInLocation,   // it carries a password
    kBadServiceName,       // service=NAME with a name of other characters
    kSemicolonInLocation,  // it holds ";", which the session string separates with
    kBadLocation,          // libpq cannot read it; argument: libpq's reason
};

class StoreError : public ComError {
public:
    explicit StoreError(StoreFault fault, std::vector<std::string> arguments = {});

    StoreFault Fault() const { return fault_; }
    const std::vector<std::string>& Arguments() const { return arguments_; }

private:
    StoreFault fault_;
    std::vector<std::string> arguments_;
};

}  // namespace torvane::suite
