#include "platform/automation/date_functions.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include <fmt/format.h>

#include "platform/automation/com_error.h"
#include "platform/automation/process_state.h"
#include "platform/automation/text.h"

namespace torvane {
namespace {

struct ClockState {
    std::optional<Date> fixedNow;
    std::string shortDatePattern = "yyyy-MM-dd";
};

ClockState& Clock() {
    static ClockState state;
    return state;
}

// The clock that tests set, and the short date pattern of the locale.
const ProcessState kClockState([] { Clock() = ClockState{}; });

int32_t TwoDigitYear(int32_t year) {
    if (year >= 0 && year <= 29) return 2000 + year;
    if (year >= 30 && year <= 99) return 1900 + year;
    return year;
}

Date Checked(double serial) {
    if (serial < kMinDateSerial || serial >= kMaxDateSerial + 1) RaiseError(errc::kInvalidCall);
    return Date(serial);
}

// The serial of a date whose day may be out of range, by whole days from the first of the month.
double SerialOf(int64_t year, int64_t month, int64_t day) {
    int64_t monthIndex = year * 12 + (month - 1);
    const int64_t y = monthIndex >= 0 ? monthIndex / 12 : -((-monthIndex + 11) / 12);
    const int64_t m = monthIndex - y * 12 + 1;
    if (y < 100 || y > 9999) RaiseError(errc::kInvalidCall);
    const double first = Date::FromCivil(static_cast<int32_t>(y), static_cast<int32_t>(m), 1).Serial();
    return first + static_cast<double>(day - 1);
}

// Date plus a time of day, as the run time stores it (the fraction counts away from zero before 1899-12-30).
double WithTime(double daySerial, double timeFraction) {
    return daySerial < 0 ? daySerial - timeFraction : daySerial + timeFraction;
}

double TimeFraction(Date date) { return date.SecondsOfDay() / 86400.0; }

bool ReadInt(std::string_view text, size_t& i, int32_t& out, size_t maxDigits) {
    size_t start = i;
    int64_t value = 0;
    while (i < text.size() && i - start < maxDigits && text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i++] - '0');
    if (i == start) return false;
    out = static_cast<int32_t>(value);
    return true;
}

// An optional " h:mm[:ss]" after the date.
bool ReadTime(std::string_view text, size_t& i, double& fraction) {
    fraction = 0;
    if (i == text.size()) return true;
    if (text[i] != ' ') return false;
    while (i < text.size() && text[i] == ' ') ++i;
    int32_t h = 0, n = 0, s = 0;
    if (!ReadInt(text, i, h, 2) || i >= text.size() || text[i] != ':') return false;
    ++i;
    if (!ReadInt(text, i, n, 2)) return false;
    if (i < text.size() && text[i] == ':') {
        ++i;
        if (!ReadInt(text, i, s, 2)) return false;
    }
    if (i != text.size() || h > 23 || n > 59 || s > 59) return false;
    fraction = (h * 3600 + n * 60 + s) / 86400.0;
    return true;
}

std::optional<Date> Make(int32_t year, int32_t month, int32_t day, double fraction, size_t yearDigits) {
    if (yearDigits <= 2) year = TwoDigitYear(year);
    if (!Date::IsValidCivil(year, month, day)) return std::nullopt;
    return Date(WithTime(Date::FromCivil(year, month, day).Serial(), fraction));
}

std::optional<Date> ParseYearMonthDay(std::string_view text) {
    size_t i = 0;
    int32_t y = 0, m = 0, d = 0;
    if (!ReadInt(text, i, y, 4)) return std::nullopt;
    const size_t yearDigits = i;
    if (i >= text.size() || (text[i] != '-' && text[i] != '/' && text[i] != '.')) return std::nullopt;
    const char separator = text[i++];
    if (!ReadInt(text, i, m, 2) || i >= text.size() || text[i] != separator) return std::nullopt;
    ++i;
    if (!ReadInt(text, i, d, 2)) return std::nullopt;
    double fraction = 0;
    if (!ReadTime(text, i, fraction)) return std::nullopt;
    return Make(y, m, d, fraction, yearDigits);
}

// The short date pattern read back: its y, M and d runs take numbers, everything else must match.
std::optional<Date> ParseShortDate(std::string_view text) {
    const std::string& pattern = Clock().shortDatePattern;
    size_t i = 0, p = 0;
    int32_t y = -1, m = -1, d = -1;
    size_t yearDigits = 4;
    while (p < pattern.size()) {
        const char c = pattern[p];
        size_t run = 1;
        while (p + run < pattern.size() && pattern[p + run] == c) ++run;
        if (c == 'y' || c == 'M' || c == 'd') {
            const size_t start = i;
            int32_t value = 0;
            if (!ReadInt(text, i, value, c == 'y' ? 4 : 2)) return std::nullopt;
            if (c == 'y') y = value, yearDigits = i - start;
            if (c == 'M') m = value;
            if (c == 'd') d = value;
        } else {
            if (text.substr(i, run) != pattern.substr(p, run)) return std::nullopt;
            i += run;
        }
        p += run;
    }
    if (y < 0 || m < 0 || d < 0) return std::nullopt;
    double fraction = 0;
    if (!ReadTime(text, i, fraction)) return std::nullopt;
    return Make(y, m, d, fraction, yearDigits);
}

}  // namespace

Date DateSerial(int32_t year, int32_t month, int32_t day) {
    return Checked(SerialOf(TwoDigitYear(year), month, day));
}

Date DateAdd(std::string_view interval, double number, Date date) {
    const std::string unit = LCase(interval);
    const auto whole = static_cast<int64_t>(std::trunc(number));
    const auto civil = date.Civil();
    const auto addMonths = [&](int64_t months) {
        int64_t index = int64_t{civil.year} * 12 + (civil.month - 1) + months;
        const int64_t y = index >= 0 ? index / 12 : -((-index + 11) / 12);
        const int64_t m = index - y * 12 + 1;
        if (y < 100 || y > 9999) RaiseError(errc::kInvalidCall);
        const int32_t day = std::min(civil.day, DaysInMonth(static_cast<int32_t>(y), static_cast<int32_t>(m)));
        const double serial = Date::FromCivil(static_cast<int32_t>(y), static_cast<int32_t>(m), day).Serial();
        return Checked(WithTime(serial, TimeFraction(date)));
    };
    if (unit == "yyyy") return addMonths(whole * 12);
    if (unit == "q") return addMonths(whole * 3);
    if (unit == "m") return addMonths(whole);
    const double days = std::trunc(date.Serial());
    const double fraction = TimeFraction(date);
    // Whole days and the time of day as one line of time, so that hours can carry over midnight.
    const double linear = days + fraction;
    const auto addSeconds = [&](double seconds) {
        const double moved = linear + seconds / 86400.0;
        const double day = std::floor(moved);
        return Checked(WithTime(day, moved - day));
    };
    if (unit == "d" || unit == "y" || unit == "w") return Checked(WithTime(days + static_cast<double>(whole), fraction));
    if (unit == "ww") return Checked(WithTime(days + static_cast<double>(whole * 7), fraction));
    if (unit == "h") return addSeconds(static_cast<double>(whole) * 3600);
    if (unit == "n") return addSeconds(static_cast<double>(whole) * 60);
    if (unit == "s") return addSeconds(static_cast<double>(whole));
    RaiseError(errc::kInvalidCall);
}

Date Now() {
    if (Clock().fixedNow) return *Clock().fixedNow;
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    const double day = Date::FromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday).Serial();
    return Date(day + (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0);
}

Date Today() { return Date(std::floor(Now().Serial())); }

void SetClockForTests(std::optional<Date> now) { Clock().fixedNow = now; }

void SetShortDatePattern(std::string pattern) { Clock().shortDatePattern = std::move(pattern); }
const std::string& ShortDatePattern() { return Clock().shortDatePattern; }

std::string ShortDateText(Date date) {
    const auto c = date.Civil();
    const std::string& pattern = Clock().shortDatePattern;
    std::string out;
    for (size_t p = 0; p < pattern.size();) {
        const char ch = pattern[p];
        size_t run = 1;
        while (p + run < pattern.size() && pattern[p + run] == ch) ++run;
        if (ch == 'y') out += run >= 3 ? fmt::format("{:04}", c.year) : fmt::format("{:02}", c.year % 100);
        else if (ch == 'M') out += run >= 2 ? fmt::format("{:02}", c.month) : fmt::format("{}", c.month);
        else if (ch == 'd') out += run >= 2 ? fmt::format("{:02}", c.day) : fmt::format("{}", c.day);
        else out.append(pattern, p, run);
        p += run;
    }
    return out;
}

std::string DateText(Date date) {
    const int32_t seconds = date.SecondsOfDay();
    const std::string time = fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
    if (std::trunc(date.Serial()) == 0 && seconds != 0) return time;
    if (seconds == 0) return ShortDateText(date);
    return ShortDateText(date) + " " + time;
}

std::optional<Date> ParseDateText(std::string_view text) {
    if (auto date = ParseYearMonthDay(text)) return date;
    return ParseShortDate(text);
}

}  // namespace torvane
