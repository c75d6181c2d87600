#include "suite/store/store_error.h"

#include <fmt/format.h>

namespace torvane::suite {
namespace {

int32_t NumberOf(StoreFault fault) {
    return fault == StoreFault::kBusy ? suite_errc::kStoreBusy : suite_errc::kStoreFailed;
}

std::string Diagnostic(StoreFault fault, const std::vector<std::string>& arguments) {
    switch (fault) {
        case StoreFault::kMissing: return fmt::format("no store at {}", arguments.empty() ? "" : arguments[0]);
        case StoreFault::kBusy: return "the store is busy";
        case StoreFault::kUnreachable:
        case StoreFault::kConnectionLost:
            return fmt::format("{} {}: {}", fault == StoreFault::kUnreachable ? "cannot reach" : "lost the connection to",
                               arguments.size() > 0 ? arguments[0] : "", arguments.size() > 1 ? arguments[1] : "");
    }
    return "store fault";
}

}  // namespace

StoreError::StoreError(StoreFault fault, std::vector<std::string> arguments)
    : ComError(NumberOf(fault), Diagnostic(fault, arguments), kStoreSource),
      fault_(fault),
      arguments_(std::move(arguments)) {}

}  // namespace torvane::suite
