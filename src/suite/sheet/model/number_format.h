// Number formats as workbooks carry them: "General", "0.00", "#,##0", "0%", "0.00E+00", "# ?/?",
// "0.00;[Red](0.00);\"-\"", "[>1000]#,##0,\"K\";0", "yyyy-mm-dd h:mm", "[h]:mm:ss", yyyy"年"m"月"d"日", "@".
// A format code is parsed once into its sections (for positive numbers, negative numbers, zero and text, or
// as its conditions choose); a value is shown with it as LibreOffice shows it: colours are left out, a
// fill character takes no room, "_x" leaves a blank, and the texts are those of the English locale. The
// same code tells whether a cell shows a date or a time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/automation/variant.h"
#include "suite/sheet/model/date_serial.h"

namespace torvane::suite {

class NumberFormat {
public:
    // Empty for a code that cannot be read (an unclosed quote or bracket, more than four sections).
    [[nodiscard]] static std::optional<NumberFormat> Parse(std::string_view code);

    // The value (a number, a text or a Boolean) as the format shows it; empty where it cannot be shown,
    // as a date before the first day of the date system.
    [[nodiscard]] std::optional<std::string> Format(const Variant& value, DateSystem system = DateSystem::k1900) const;
    // Whether the format shows numbers as dates or times (its first section, as cells are read by it).
    [[nodiscard]] bool IsDateOrTime() const;

    struct Sections;

private:
    explicit NumberFormat(std::shared_ptr<const Sections> sections) : sections_(std::move(sections)) {}
    std::shared_ptr<const Sections> sections_;
};

// The value shown in the format code; empty for a code that cannot be read or a value it cannot show.
[[nodiscard]] std::optional<std::string> FormatCellValue(const Variant& value, std::string_view code,
                                                         DateSystem system = DateSystem::k1900);
// Whether the code shows dates or times: "yyyy-mm-dd", "h:mm", "[h]:mm" are, "0.00" and "General" are not.
[[nodiscard]] bool IsDateFormat(std::string_view code);
// A number in the General format as LibreOffice shows it: up to 15 significant digits, written out in full
// below 10^16 and with an exponent from there on.
[[nodiscard]] std::string GeneralFormatText(double number);

// The built-in format codes that a value typed as a date, a time or both is given.
inline constexpr std::string_view kDateFormatCode = "yyyy-mm-dd";
inline constexpr std::string_view kTimeFormatCode = "h:mm:ss";
inline constexpr std::string_view kDateTimeFormatCode = "yyyy-mm-dd h:mm:ss";

}  // namespace torvane::suite
