// The automation error object as an exception: number, description and source. Every failure of the
// component and of the suite travels as a ComError. Nothing here sets or reads a help file or help context,
// so the error carries none.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace torvane {

// Error numbers of the automation run time that the component and the suite raise.
namespace errc {
inline constexpr int32_t kInvalidCall = 5;
inline constexpr int32_t kOverflow = 6;
inline constexpr int32_t kSubscriptOutOfRange = 9;
inline constexpr int32_t kTypeMismatch = 13;
inline constexpr int32_t kObjectNotSet = 91;
inline constexpr int32_t kInvalidUseOfNull = 94;
inline constexpr int32_t kObjectRequired = 424;
inline constexpr int32_t kCannotCreateObject = 429;
inline constexpr int32_t kNoSuchInterface = 430;
inline constexpr int32_t kNoSuchMember = 438;
inline constexpr int32_t kWrongArguments = 450;
inline constexpr int32_t kFieldNotFound = 3265;
// Components number their own errors from here up (vbObjectError).
inline constexpr int32_t kObjectErrorBase = -2147221504;
}  // namespace errc

class ComError : public std::exception {
public:
    explicit ComError(int32_t number, std::string description = {}, std::string source = {});

    int32_t Number() const { return number_; }
    const std::string& Description() const { return description_; }
    const std::string& Source() const { return source_; }

    const char* what() const noexcept override { return description_.c_str(); }

private:
    int32_t number_;
    std::string description_;
    std::string source_;
};

// The run time's own description of its error numbers ("Type mismatch" for 13); empty for others.
std::string StandardDescription(int32_t number);

// The description of the error for the person: the run time's own in the person's language (its built-in
// description is the English name that programs match), any other as it stands.
[[nodiscard]] std::string ShownDescription(const ComError& error);

// Raises an error; without a description the run time's own is used.
[[noreturn]] void RaiseError(int32_t number, std::string description = {}, std::string source = {});

}  // namespace torvane
