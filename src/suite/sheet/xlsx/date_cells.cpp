#include "suite/sheet/xlsx/date_cells.h"

#include <cmath>

#include "platform/automation/date.h"
#include "suite/sheet/model/workbook.h"

namespace torvane::suite::ooxml {
namespace {

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}
    bool AtEnd() const { return at_ == text_.size(); }
    bool Take(char c) {
        if (at_ < text_.size() && text_[at_] == c) return ++at_, true;
        return false;
    }
    // Exactly that many digits.
    std::optional<int32_t> Digits(size_t count) {
        if (text_.size() - at_ < count) return std::nullopt;
        int32_t value = 0;
        for (size_t i = 0; i < count; ++i) {
            const char c = text_[at_ + i];
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        at_ += count;
        return value;
    }
    // ".5", ",25": the fraction of a second.
    double Fraction() {
        double fraction = 0, scale = 0.1;
        if (!Take('.') && !Take(',')) return 0;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
            fraction += (text_[at_++] - '0') * scale;
            scale /= 10;
        }
        return fraction;
    }
    // "Z", "+08:00", "-0500": the zone, which a cell's date does not take into account.
    bool Zone() {
        if (Take('Z')) return true;
        if (!Take('+') && !Take('-')) return true;
        if (!Digits(2)) return false;
        Take(':');
        return Digits(2).has_value();
    }

private:
    std::string_view text_;
    size_t at_ = 0;
};

// Hours, minutes and optional seconds as a fraction of a day.
std::optional<double> TimeOfDay(Scanner& in) {
    const auto hours = in.Digits(2);
    if (!hours || !in.Take(':')) return std::nullopt;
    const auto minutes = in.Digits(2);
    if (!minutes) return std::nullopt;
    double seconds = 0;
    if (in.Take(':')) {
        const auto whole = in.Digits(2);
        if (!whole) return std::nullopt;
        seconds = *whole + in.Fraction();
    }
    if (*hours > 24 || *minutes > 59 || seconds >= 61 || !in.Zone()) return std::nullopt;
    return (*hours * 3600 + *minutes * 60 + seconds) / 86400.0;
}

}  // namespace

std::optional<double> IsoDateSerial(std::string_view text, bool date1904) {
    Scanner in(text);
    if (text.size() >= 3 && (text[2] == ':' || text[0] == 'T')) {  // a time of day alone
        in.Take('T');
        const auto time = TimeOfDay(in);
        return time && in.AtEnd() ? time : std::nullopt;
    }
    const auto year = in.Digits(4);
    if (!year || !in.Take('-')) return std::nullopt;
    const auto month = in.Digits(2);
    if (!month || !in.Take('-')) return std::nullopt;
    const auto day = in.Digits(2);
    if (!day || !Date::IsValidCivil(*year, *month, *day)) return std::nullopt;
    double time = 0;
    if (in.Take('T') || in.Take(' ')) {
        const auto parsed = TimeOfDay(in);
        if (!parsed) return std::nullopt;
        time = *parsed;
    }
    if (!in.AtEnd()) return std::nullopt;
    return SerialOfDate(Date(Date::FromCivil(*year, *month, *day).Serial() + time), date1904);
}

std::string DateFormatFor(double serial) {
    const bool hasDay = std::floor(serial) != 0;
    const bool hasTime = serial != std::floor(serial);
    if (hasDay && hasTime) return "yyyy-mm-dd hh:mm:ss";
    return hasDay ? "yyyy-mm-dd" : "hh:mm:ss";
}

}  // namespace torvane::suite::ooxml
