#include "suite/store/store_error.h"

#include <fmt/format.h>

namespace torvane::suite {
namespace {

int32_t NumberOf(StoreFault fault) {
    switch (fault) {
        case StoreFault::kBusy: return suite_errc::kStoreBusy;
        case StoreFault::kTaken: return suite_errc::kAlreadyExists;
        case StoreFault::kRefused:
        case StoreFault::kBadPath:
        case StoreFault::kPasswordInLocation:
        case StoreFault::kBadServiceName:
        case StoreFault::kSemicolonInLocation:
        case StoreFault::kBadLocation:
        case StoreFault::kUnknownSetting:
        case StoreFault::kBadSetting: return suite_errc::kBadInput;
        case StoreFault::kDiskFull: return suite_errc::kDiskFull;
        case StoreFault::kReadFailed: return suite_errc::kNotFound;
        case StoreFault::kLinkRefused:
        case StoreFault::kNotOwnFile:
        case StoreFault::kNotAFile:
        case StoreFault::kTooLarge: return suite_errc::kBadInput;
        default: return suite_errc::kStoreFailed;
    }
}

std::string Argument(const std::vector<std::string>& arguments, size_t index) {
    return index < arguments.size() ? arguments[index] : std::string();
}

std::string Diagnostic(StoreFault fault, const std::vector<std::string>& arguments) {
    const std::string path = arguments.empty() ? std::string() : arguments[0];
    const std::string detail = arguments.size() > 1 ? arguments[1] : std::string();
    switch (fault) {
        case StoreFault::kMissing: return fmt::format("no store at {}", arguments.empty() ? "" : arguments[0]);
        case StoreFault::kBusy: return "the store is busy";
        case StoreFault::kRefused:
        case StoreFault::kFailed:
            return fmt::format("store {} {}: {}", Argument(arguments, 0),
                               fault == StoreFault::kRefused ? "refused the change" : "failed", Argument(arguments, 2));
        case StoreFault::kTaken:
            return fmt::format("there is a file at {} already; a new store needs a free name", Argument(arguments, 0));
        case StoreFault::kBadPath: return fmt::format("a store path may not hold \";\": {}", Argument(arguments, 0));
        case StoreFault::kUnknownSetting: return fmt::format("there is no setting named {}", Argument(arguments, 0));
        case StoreFault::kBadSetting:
            return fmt::format("setting {} takes a positive whole number, not \"{}\"", Argument(arguments, 0),
                               Argument(arguments, 1));
        case StoreFault::kUnreachable:
        case StoreFault::kConnectionLost:
            return fmt::format("{} {}: {}", fault == StoreFault::kUnreachable ? "cannot reach" : "lost the connection to",
                               arguments.size() > 0 ? arguments[0] : "", arguments.size() > 1 ? arguments[1] : "");
        case StoreFault::kDiskFull: return fmt::format("the disk of {} is full", path);
        case StoreFault::kWriteFailed: return fmt::format("cannot write {}: {}", path, detail);
        case StoreFault::kReadFailed: return fmt::format("cannot read {}: {}", path, detail);
        case StoreFault::kLinkRefused: return fmt::format("{} is a link, which is not written through", path);
        case StoreFault::kNotOwnFile: return fmt::format("{} is no regular file of the user's", path);
        case StoreFault::kNotAFile: return fmt::format("{} is no regular file", path);
        case StoreFault::kTooLarge: return fmt::format("{} is larger than its limit", path);
        case StoreFault::kNoServerClient:
            return fmt::format("cannot load the PostgreSQL client library: {}", Argument(arguments, 0));
        case StoreFault::kNotAStore: return fmt::format("{} is no store: {}", path, Argument(arguments, 2));
        case StoreFault::kNoFolder: return fmt::format("cannot make the store {}: no folder {}", path, detail);
        case StoreFault::kNoPassword: return fmt::format("no password supplied for {}: {}", path, detail);
        case StoreFault::kOlderSchema:
            return fmt::format("store {} has schema version {}, older than this program's {}", path, detail,
                               Argument(arguments, 2));
        case StoreFault::kNewerSchema:
            return fmt::format("store {} has schema version {}, newer than this program's {}", path, detail,
                               Argument(arguments, 2));
        case StoreFault::kNoAnswer: return fmt::format("{} gave no answer within {} s", path, detail);
        case StoreFault::kPasswordInLocation:
            return "a store location may not carry a password: keep it in the password file (~/.pgpass) or in the "
                   "service file, where only you can read it";
        case StoreFault::kBadServiceName:
            return "a service location is service=NAME, with a name of letters, digits, _, - and . only";
        case StoreFault::kSemicolonInLocation: return "a store location may not hold \";\"";
        case StoreFault::kBadLocation:
            return fmt::format("the server location cannot be read: {}", Argument(arguments, 0));
    }
    return "store fault";
}

}  // namespace

StoreError::StoreError(StoreFault fault, std::vector<std::string> arguments)
    : ComError(NumberOf(fault), Diagnostic(fault, arguments), kStoreSource),
      fault_(fault),
      arguments_(std::move(arguments)) {}

}  // namespace torvane::suite
