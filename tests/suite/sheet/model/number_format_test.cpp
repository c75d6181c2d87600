// Number formats as LibreOffice shows values, typed numbers as cells read them, and the serials of both date systems.
#include "suite/sheet/model/number_format.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "suite/sheet/model/date_serial.h"
#include "suite/sheet/model/number_input.h"

namespace torvane::suite {
namespace {

// As LibreOffice shows them; the reference test compares many more with LibreOffice itself.
TEST(NumberFormatTest, ShowsValuesAsLibreOfficeDoes) {
    struct Case {
        Variant value;
        const char* code;
        std::optional<std::string> shown;
    } cases[] = {
        {1234.5678, "#,##0.00", "1,234.57"},
        {-1234.5678, "#,##0.00", "-1,234.57"},
        {2.675, "0.00", "2.68"},
        {-0.001, "0.00", "0.00"},
        {0.5, "#.00", ".50"},
        {1.0, "0.#", "1"},
        {1.2, "0.0??", "1.2  "},
        {1234567.0, "#,##0,", "1,235"},
        {0.125, "0.0%", "12.5%"},
        {5.0, "000-0000", "000-0005"},
        {123456789.0, "000-0000", "12345-6789"},
        {0.0, "#,###", ""},
        {-5.0, "0;(0)", "(5)"},
        {0.0, "0;(0);\"zero\"", "zero"},
        {-5.0, "[>10]\"big\";0", "5"},
        {1234.5, "[$¥-804]#,##0.00", "¥1,234.50"},
        {1234.5, "#,##0.00_);(#,##0.00)", "1,234.50 "},
        {1234.5, "0.00E+00", "1.23E+03"},
        {12345.0, "##0.0E+0", "12.3E+3"},
        {1.5, "0.00E-00", "1.50E00"},
        {2.75, "# ?\?/?\?", "2  3/4 "},
        {3.14159, "# ??\?/??\?", "3  16/113"},
        {2.0, "# ?/?", "2    "},
        {0.3, "?/8", "2/8"},
        {1.0 / 3, "General", "0.333333333333333"},
        {1e20, "General", "1.00000000000000E+20"},
        {1e-10, "General", "0.0000000001"},
        {12.5, "@", "12.5"},
        {"abc", "0;-0;0;[Red]@\"!\"", "abc!"},
        {"abc", "0.00", "abc"},
        {true, "0", "TRUE"},
        {45413.75, "yyyy-mm-dd hh:mm:ss", "2024-05-01 18:00:00"},
        {45413.75, "yyyy\"年\"m\"月\"d\"日\"", "2024年5月1日"},
        {45413.75, "yyyy年m月d日", "2024年5月1日"},
        {45413.75, "dddd, mmmm d, yyyy h:mm AM/PM", "Wednesday, May 1, 2024 6:00 PM"},
        {45413.75, "ddd mmm yy", "Wed May 24"},
        {45413.0, "mmmmm", "M"},
        {45413.5, "上午/下午h:mm", "下午12:00"},
        {0.75, "mm:ss", "00:00"},
        {1.5, "[h]:mm", "36:00"},
        {-1.5, "[h]:mm", "-36:00"},
        {1.999999, "[h]:mm:ss", "48:00:00"},
        {0.99999999, "h:mm:ss", "23:59:59"},
        {43200.96 / 86400, "h:mm:ss.0", "12:00:00.9"},
        {45657.999999, "yyyy-mm-dd", "2024-12-31"},
        {45413.99999999, "yyyy-mm-dd hh:mm:ss", "2024-05-02 00:00:00"},
        {60.0, "yyyy-mm-dd", "1900-02-29"},
        {-1.0, "yyyy-mm-dd", std::nullopt},
        {12.5, "\"open", std::nullopt},
        {12.5, "0;0;0;0;0", std::nullopt},
        // Four sections with text placeholders among the numbers' three.
        {1.0, "0;@;@;@", "1"},
        {-1.0, "0;@;@;@", ""},
        {0.0, "0;@;@;@", ""},
        {"ab", "0;@;@;@", "ab"},
        {-1.0, "0;@;0;@", ""},
        {0.0, "0;@;0;@", "0"},
        {-1.0, "0;0;@;@", "1"},
        {-1.0, "0;\"x\"@\"y\";@;@", "xy"},
        {1.0, "[>5]0;@;@;@", ""},
        {1.0, "[<5]\"a\"@;0;@;@", "a"},
        {-1.0, "0;@", "-1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatCellValue(c.value, c.code), c.shown) << c.code << " " << DebugText(c.value);
}

TEST(NumberFormatTest, TellsDateAndTimeFormats) {
    for (const char* code : {"yyyy-mm-dd", "h:mm", "[h]:mm:ss", "m月d日", "d-mmm-yy", "[$-804]yyyy\"年\"m\"月\""})
        EXPECT_TRUE(IsDateFormat(code)) << code;
    for (const char* code : {"General", "0.00", "#,##0", "0%", "@", "\"yyyy\"0", "\\d0", "[Red]0.00"})
        EXPECT_FALSE(IsDateFormat(code)) << code;
}

TEST(NumberInputTest, ReadsWhatIsTypedAsASpreadsheetDoes) {
    struct Case {
        const char* text;
        std::optional<double> value;
        NumberInputKind kind = NumberInputKind::Number;
    } cases[] = {
        {"1,234.5", 1234.5},
        {" -100 ", -100},
        {"(100)", -100},
        {"5-", -5},
        {"+5", 5},
        {"1e3", 1000},
        {".5", 0.5},
        {"50%", 0.5, NumberInputKind::Percent},
        {"$5", 5, NumberInputKind::Currency},
        {"¥1,000", 1000, NumberInputKind::Currency},
        {"2024-05-01", 45413, NumberInputKind::Date},
        {"2024/5/1", 45413, NumberInputKind::Date},
        {"2024年5月1日", 45413, NumberInputKind::Date},
        {"13:30", 13.5 / 24, NumberInputKind::Time},
        {"1:30 PM", 13.5 / 24, NumberInputKind::Time},
        {"2024-05-01 12:00", 45413.5, NumberInputKind::DateTime},
        {"1,00", std::nullopt},
        {"12,3456", std::nullopt},
        {"2024-02-30", std::nullopt},
        {"1.2.3", std::nullopt},
        {"TRUE", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"13:60", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto read = ReadNumberInput(c.text);
        ASSERT_EQ(read.has_value(), c.value.has_value()) << c.text;
        if (!read) continue;
        EXPECT_NEAR(read->value, *c.value, 1e-12) << c.text;
        EXPECT_EQ(read->kind, c.kind) << c.text;
    }
    EXPECT_EQ(ReadNumberInput("2024-05-01", DateSystem::k1904)->value, 45413 - 1462);
}

TEST(DateSerialTest, CountsTheDaysOfBothDateSystems) {
    struct Case {
        int64_t year, month, day;
        DateSystem system;
        std::optional<double> serial;
    } cases[] = {
        {1900, 1, 1, DateSystem::k1900, 1},
        {1900, 2, 28, DateSystem::k1900, 59},
        {1900, 2, 29, DateSystem::k1900, 60},
        {1900, 3, 1, DateSystem::k1900, 61},
        {1900, 3, 0, DateSystem::k1900, 60},
        {1900, 1, 0, DateSystem::k1900, 0},
        {2024, 5, 1, DateSystem::k1900, 45413},
        {2024, 14, 1, DateSystem::k1900, 45689},
        {9999, 12, 31, DateSystem::k1900, 2958465},
        {10000, 1, 1, DateSystem::k1900, std::nullopt},
        {1899, 12, 30, DateSystem::k1900, std::nullopt},
        {1904, 1, 1, DateSystem::k1904, 0},
        {2024, 5, 1, DateSystem::k1904, 45413 - 1462},
        {1903, 12, 31, DateSystem::k1904, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SerialFromCivil(c.year, c.month, c.day, c.system), c.serial)
            << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(CivilFromSerial(60, DateSystem::k1900), (CivilDay{1900, 2, 29}));
    EXPECT_EQ(CivilFromSerial(0, DateSystem::k1904), (CivilDay{1904, 1, 1}));
    EXPECT_EQ(WeekdayOfSerial(45413, DateSystem::k1900), 3);  // a Wednesday
    EXPECT_EQ(WeekdayOfSerial(45413 - 1462, DateSystem::k1904), 3);
}

}  // namespace
}  // namespace torvane::suite
