// Every member call into a suite component (the business objects, the workbook components, the controls) goes
// through TracedCall, which records it in the call trace with its arguments and its result (or the error it
// raised), and hands the caller every failure as a ComError in the person's language. The session string is
// passed as SecretArg and shows as «PropsString»; workbook content shows as its size. With the trace off a
// call costs two tests.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/automation/com_error.h"
#include "platform/services/data_list.h"
#include "platform/services/data_record.h"
#include "platform/services/recordset.h"
#include "suite/sheet/formula/calculation_limits.h"
#include "suite/store/store_error.h"
#include "suite/trace/call_trace.h"

namespace torvane::suite {

struct SecretArg {
    const std::string& propsString;
};

// Keeps the session string as a secret of the trace, the token inside it as well: a member may be handed the
// token in another argument (a company number, a filter) and it is masked there too.
void KeepSessionSecret(const std::string& propsString);
// The session string as the trace shows it, kept as a secret.
TraceValue SessionSecret(const std::string& propsString);

inline TraceValue TraceArg(const SecretArg& secret) { return SessionSecret(secret.propsString); }
inline TraceValue TraceArg(const Variant& value) { return TraceValue(value); }
inline TraceValue TraceArg(const std::string& value) { return TraceValue(value); }
inline TraceValue TraceArg(const char* value) { return TraceValue(value); }
inline TraceValue TraceArg(bool value) { return TraceValue(value); }
inline TraceValue TraceArg(int16_t value) { return TraceValue(static_cast<int32_t>(value)); }
inline TraceValue TraceArg(int32_t value) { return TraceValue(value); }
inline TraceValue TraceArg(float value) { return TraceValue(Variant(static_cast<double>(value))); }
inline TraceValue TraceArg(Date value) { return TraceValue(Variant(value)); }
TraceValue TraceArg(const std::shared_ptr<Recordset>& rows);
TraceValue TraceArg(const std::shared_ptr<DataRecord>& record);
TraceValue TraceArg(const std::shared_ptr<DataList>& list);
template <class T>
    requires std::is_base_of_v<Object, T>
TraceValue TraceArg(const std::shared_ptr<T>& object) {
    return TraceValue(nlohmann::json{{"object", object != nullptr}});
}

TraceValue TraceError(const ComError& error);

// The error as a person is to read it: what the store raised as a code, and a recalculation's limit, are put
// into words in the language of the process; any other error comes back as it is.
[[nodiscard]] ComError TranslatedError(const ComError& error);

// The failure in flight that is none of the suite's errors (memory running out, a library's own exception,
// anything thrown that is not even a std::exception) as the suite's error, in the person's language.
[[nodiscard]] ComError ForeignError(std::exception_ptr failure);

// Runs a member's body so that whatever fails inside reaches the caller as a ComError that a person can read:
// the component handles ComErrors only, and a memory or library failure must not end the host's command.
template <class Body>
decltype(auto) AsComError(Body&& body) {
    try {
        return body();
    } catch (const StoreError& error) {
        throw TranslatedError(error);
    } catch (const CalculationLimitError& error) {
        throw TranslatedError(error);
    } catch (const ComError&) {
        throw;
    } catch (...) {
        throw ForeignError(std::current_exception());
    }
}

// The gate's fault point, as SQLite has its fault simulator: while a fault is set for a member of a component,
// every call of that member runs the fault inside the gate before its body, so that a test can make any member
// fail as memory running out or a library's own exception would. An empty fault clears the member's.
void SetCallFaultForTests(std::string_view progId, std::string_view member, std::function<void()> fault);
void ClearCallFaultsForTests();
namespace detail {
extern bool callFaultsSet;
void RunCallFault(std::string_view progId, std::string_view member);
}  // namespace detail

template <class Body, class... Args>
decltype(auto) TracedCall(std::string_view progId, std::string_view member, Body&& body, const Args&... args) {
    const auto gated = [&]() -> decltype(auto) {
        if (detail::callFaultsSet) detail::RunCallFault(progId, member);
        return body();
    };
    if (!CallTrace::Enabled()) return AsComError(gated);
    try {
        if constexpr (std::is_void_v<decltype(body())>) {
            AsComError(gated);
            CallTrace::Record(progId, member, {TraceArg(args)...}, TraceValue(Variant()));
        } else {
            auto result = AsComError(gated);
            CallTrace::Record(progId, member, {TraceArg(args)...}, TraceArg(result));
            return result;
        }
    } catch (const ComError& error) {
        CallTrace::Record(progId, member, {TraceArg(args)...}, TraceError(error));
        throw;
    }
}

}  // namespace torvane::suite
