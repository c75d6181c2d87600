// The formula engine against LibreOffice: a workbook of some thousands of formulas over the functions of the
// library, their arguments drawn from edge values (empty cells, zero, negatives, texts, Booleans, errors,
// dates, huge and tiny numbers, CJK text), is recalculated by LibreOffice headless and by the engine, and
// every answer must agree: numbers to a relative 1e-9, texts exactly, errors of the same kind. Where
// LibreOffice departs from the current form's standard (ECMA-376), the engine follows the standard; those
// cases are listed below with the standard's answer and the reason. A second workbook, of the 1904 date
// system, holds the date functions, in the same run of LibreOffice.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "suite/sheet/formula/recalculation.h"
#include "suite/sheet/model/error_values.h"
#include "suite/sheet/model/number_text.h"
#include "suite/sheet/xlsx/xlsx_reader.h"
#include "suite/sheet/xlsx/xlsx_writer.h"
#include "support/libreoffice.h"

namespace torvane::suite {
namespace {

namespace fs = std::filesystem;

Variant Err(int32_t code) { return Variant::Error(code); }

// The cells that the formulas read. Every column has a purpose, so that a case names what it reads.
Workbook DataBook() {
    Workbook book;
    Sheet& data = book.AddSheet("Data");
    auto column = [&](const char* letter, const std::vector<Variant>& values) {
        for (size_t i = 0; i < values.size(); ++i)
            if (!values[i].IsEmpty()) data.SetValue(fmt::format("{}{}", letter, i + 1), values[i]);
    };
    const Variant empty;
    column("B", {10.0, -3.5, 0.0, 2.5, 7.0, 45413.0, empty, 1e-300, -1.0, 100.0, 3.0, 2.5});  // numbers, one empty
    column("C", {5.0, "abc", empty, "7", -2.0, "中文", 0.5, "x*y", 12.5, "ABC", 0.0, "a"});     // mixed kinds
    column("D", {1.0, Err(cell_error::kDiv0), 3.0, Err(cell_error::kNA), 5.0, 2.0});           // with errors
    column("E", {1.0, 2.0, 3.0, 5.0, 8.0, 13.0, 21.0, 34.0, 55.0, 89.0});                      // sorted numbers
    column("F", {"apple", "banana", "cherry", "date", "fig", "grape", "kiwi", "lemon", "mango", "melon"});
    column("G", {10.0, 20.0, 30.0, 40.0, 50.0, 60.0, 70.0, 80.0, 90.0, 100.0});
    column("H", {"b", "a", "中", "c", "a", "b", "d", "中", "e", "A"});                          // keys
    column("I", {45292.0, 45323.0, 45351.0, 45413.0, 45657.0, 45658.0});                      // dates of 2024
    column("J", {10.0, "abc", empty, 45413.75, "中文字符", -2.5, "7", Err(cell_error::kNA), 0.0, 1e300,
                 "2024-05-01", "  x  y  ", 1e-300, -1e300});                                   // single values
    column("K", {-1000.0, 300.0, 400.0, 500.0, 200.0});                                         // cash flows
    data.SetValue("L30", true);
    data.SetValue("L31", false);
    column("M", {30.0, 20.0, 10.0});                                                            // sorted down
    return book;
}

// A function with the candidates of each argument: the first of each makes the base case, and each other
// candidate replaces its argument's base in a case of its own; cross takes every combination instead.
struct Shape {
    std::string function;
    std::vector<std::vector<std::string>> arguments;
    bool cross = false;
};

const std::vector<std::string> kNumbers = {
    "Data!J1", "0", "-1", "2.5", "-2.5", "0.5", "1E+300", "1E-300", "123456.789", "Data!J3", "Data!J7",
    "\"abc\"", "\"中文\"", "TRUE", "#N/A", "Data!J8", "1/0", "45413.75", "Data!J6", "\"1,234.5\"", "\"50%\"",
};
// For the functions that gather numbers: LibreOffice refuses texts given directly even where they read as
// numbers (listed below), so only a text that is no number is given.
const std::vector<std::string> kGathered = {
    "Data!J1", "0", "-1", "2.5", "-2.5", "0.5", "1E+300", "1E-300", "123456.789", "Data!J3", "Data!J7",
    "\"abc\"", "TRUE", "#N/A", "Data!J8", "1/0", "45413.75", "Data!J6",
};
const std::vector<std::string> kTexts = {
    "\"abc\"", "Data!J5", "\"Hello World\"", "Data!J12", "\"\"", "123.5", "-7", "Data!J3", "Data!J2",
    "#N/A", "\"a*c?\"", "\"收入表 2024年\"", "\"aBc DEF-ghi jKL\"",
};
const std::vector<std::string> kCounts = {"2", "0", "1", "3.9", "-1", "100", "\"2\"", "Data!J3", "#N/A"};
// Dates from March 1900 to the end of 9999, where LibreOffice and the standard count days alike.
const std::vector<std::string> kDates = {
    "45413", "45413.75", "Data!J4", "36526", "61", "2958465", "\"2024-05-01\"", "Data!J11",
    "\"abc\"", "#N/A", "45351", "45657.999999", "\"2024-02-29 13:30\"",
};
const std::vector<std::string> kAreas = {
    "Data!B1:B12", "Data!C1:C12", "Data!D1:D6", "Data!E1:E10", "Data!B1:C12", "Data!J1", "{1,2,3}",
    "Data!B7", "Data!F1:F10", "Data!K1:K5",
};
const std::vector<std::string> kCriteria = {
    "\">5\"", "\"<>0\"", "5", "\"a*\"", "\"\"", "\"=\"", "\"<=2.5\"", "\"中*\"", "\"abc\"", "\"7\"",
    "\"<>\"", "\">=b\"", "\"?b?\"", "\"<>abc\"", "\"=a\"", "\">-3\"", "2.5", "#N/A", "\"~*\"", "Data!J3",
};
const std::vector<std::string> kCriteriaRanges = {"Data!C1:C12", "Data!B1:B12", "Data!H1:H10", "Data!F1:F10"};
const std::vector<std::string> kNumberFormats = {
    "\"0\"", "\"0.00\"", "\"#,##0\"", "\"#,##0.00\"", "\"0%\"", "\"0.0%\"", "\"0.00E+00\"", "\"##0.0E+0\"",
    "\"# ?/?\"", "\"# ?\?/?\?\"", "\"0.00;(0.00);\"\"zero\"\"\"", "\"[>100]\"\"big\"\";0.0\"", "\"@\"",
    "\"General\"", "\"0.0#\"", "\"#.##\"", "\"000-0000\"", "\"$#,##0.00_);($#,##0.00)\"", "\"[Red]0.00\"",
    "\"\\\\#0\"", "\"0 \"\"items\"\"\"", "\"#,##0,\"", "\"[$¥-804]#,##0.00\"", "\"0.0??\"", "\"0\"\"元\"\"\"",
};
const std::vector<std::string> kDateFormats = {
    "\"yyyy-mm-dd\"", "\"yyyy/m/d h:mm\"", "\"h:mm:ss AM/PM\"", "\"dddd, mmmm d, yyyy\"",
    "\"ddd mmm yy\"", "\"yyyy年m月d日\"", "\"m月d日\"", "\"hh:mm:ss.00\"", "\"mmm\"", "\"d-mmm\"",
    "\"yyyy\"\"年\"\"mm\"\"月\"\"\"", "\"h:mm\"", "\"mmmmm\"", "\"dd/mm/yy hh:mm:ss\"",
};

std::vector<Shape> Shapes() {
    const std::vector<std::string> digits = {"2", "0", "1", "-1", "-2", "2.7", "-0.5", "\"1\"", "15", "400", "#N/A"};
    const std::vector<std::string> significance = {"1", "0.5", "-1", "2", "0", "0.1", "-2", "3"};
    const std::vector<std::string> divisors = {"3", "-3", "0", "0.7", "Data!J3", "\"2\"", "#N/A", "1E-300"};
    const std::vector<std::string> bases = {"10", "2", "0.5", "1", "0", "-2", "Data!J3", "#N/A"};
    const std::vector<std::string> months = {"0", "1", "-1", "12", "-13", "2.7", "\"3\"", "#N/A", "-300"};
    const std::vector<std::string> moved = {"45413", "45413.75", "Data!J4", "36526", "\"2024-05-01\"", "Data!J11",
                                            "#N/A", "45351", "45657.999999", "45322"};
    // Sorted lookups take values of the kind of the sorted line; exact ones also wildcards.
    const std::vector<std::string> numbersLookedUp = {"3", "8", "9", "100", "0.5", "-5", "Data!J3", "Data!J1", "89"};
    const std::vector<std::string> textsLookedUp = {"\"fig\"", "\"FIG\"", "\"zzz\"", "\"a\"", "\"kiwi\"", "\"Date\""};
    // Days about the turns of years, where the weeks of one year run into the next; the days of a year's
    // last week (from 45657 on) are week 1 of the next year in LibreOffice (listed below).
    const std::vector<std::string> yearStarts = {"45292", "45297", "45298", "44927", "42370", "44199", "44200",
                                                 "40181", "46388", "45413", "\"2024-05-01\""};
    std::vector<std::string> weekBoundaries = yearStarts;
    weekBoundaries.insert(weekBoundaries.end(), {"45657", "44926", "42735", "44196", "39811", "46387", "2958465"});
    const std::vector<std::string> patterns = {"\"f*\"", "\"b?n*\"", "\"*o*\"", "\"?\"", "\"中\"", "\"*\""};
    std::vector<Shape> shapes = {
        // Math
        {"SUM", {kAreas}},
        {"SUM", {kGathered, {"1", "Data!B1:B12", "TRUE", "-0.5"}}, true},
        {"PRODUCT", {kAreas}},
        {"PRODUCT", {kGathered, {"2", "Data!E1:E5"}}, true},
        {"SUMIF", {kCriteriaRanges, kCriteria}, true},
        {"SUMIF", {{"Data!F1:F10", "Data!H1:H10"}, {"\"*\"", "\"*a*\"", "\"?\"", "\"???*\""}, {"Data!G1:G10"}}, true},
        {"SUMIF", {kCriteriaRanges, {"\">2\"", "\"a\"", "\"<>a\"", "\"\"", "\"中\""}, {"Data!G1:G10", "Data!G1", "Data!B1:B12"}}, true},
        {"SUMIFS", {{"Data!G1:G10"}, {"Data!H1:H10"}, {"\"a\"", "\"<>b\"", "\"中\"", "\"\"", "\"*\""}, {"Data!E1:E10"}, {"\">3\"", "\"<=13\"", "5", "\"<>8\""}}, true},
        {"ABS", {kNumbers}},
        {"SIGN", {kNumbers}},
        {"INT", {kNumbers}},
        {"EXP", {kNumbers}},
        {"SQRT", {kNumbers}},
        {"LN", {kNumbers}},
        {"LOG10", {kNumbers}},
        {"LOG", {kNumbers, bases}},
        {"POWER", {{"2", "-2", "-8", "10", "0.5", "\"4\"", "#N/A", "1.5"}, {"3", "0.5", "-1", "0", "2", "400", "-2", "Data!J3", "#N/A"}}, true},
        {"MOD", {kNumbers, divisors}},
        {"QUOTIENT", {kNumbers, divisors}},
        {"ROUND", {{"2.675", "-2.5", "1234.5678", "0.5", "-0.5", "1E+300", "1E-300", "Data!J3", "\"12.345\"", "#N/A", "0.125", "-1234.5678", "45413.75"}, digits}, true},
        {"ROUNDUP", {{"2.675", "-2.5", "1234.5678", "0.1", "-0.1", "Data!J3", "#N/A", "3.2"}, digits}, true},
        {"ROUNDDOWN", {{"2.675", "-2.5", "1234.5678", "0.9", "-0.9", "Data!J3", "#N/A", "3.7"}, digits}, true},
        {"TRUNC", {{"2.675", "-2.5", "1234.5678", "0.9", "-0.9", "Data!J3", "#N/A", "8.9"}}},
        {"TRUNC", {{"2.675", "-2.5", "1234.5678", "-1234.5678"}, digits}, true},
        {"CEILING", {{"2.5", "-2.5", "4.42", "0", "Data!J3", "#N/A", "10", "-10", "1.5"}, significance}, true},
        {"FLOOR", {{"2.5", "-2.5", "4.42", "0", "Data!J3", "#N/A", "10", "-10", "1.5"}, significance}, true},
        // Counting and statistics
        {"COUNT", {kAreas}},
        {"COUNT", {{"1", "\"2\"", "\"x\"", "Data!J3", "#N/A", "Data!J2"}, {"Data!B1:B12", "3"}}, true},
        {"COUNTA", {kAreas}},
        {"COUNTA", {{"1", "\"\"", "\"x\"", "Data!J3", "#N/A", "Data!J2"}, {"Data!B1:B12", "3"}}, true},
        {"COUNTBLANK", {{"Data!B1:B12", "Data!C1:C12", "Data!B1:C14", "Data!J3", "Data!J1"}}},
        {"COUNTIF", {kCriteriaRanges, kCriteria}, true},
        {"COUNTIF", {{"Data!F1:F10", "Data!H1:H10"}, {"\"*\"", "\"*a*\"", "\"?\"", "\"???*\""}}, true},
        {"COUNTIFS", {{"Data!H1:H10"}, {"\"a\"", "\"<>b\"", "\"中\"", "\"*\""}, {"Data!E1:E10"}, {"\">3\"", "\"<=13\"", "5"}}, true},
        {"AVERAGE", {kAreas}},
        {"AVERAGE", {kGathered, {"1", "Data!B1:B12"}}, true},
        {"AVERAGEIF", {kCriteriaRanges, {"\">2\"", "\"a\"", "\"<>a\"", "\"中\"", "\"zzz\""}, {"Data!G1:G10", "Data!B1:B12"}}, true},
        {"AVERAGEIFS", {{"Data!G1:G10"}, {"Data!H1:H10"}, {"\"a\"", "\"<>b\"", "\"zzz\""}, {"Data!E1:E10"}, {"\">3\"", "\"<=13\""}}, true},
        {"MIN", {kAreas}},
        {"MAX", {kAreas}},
        {"MIN", {kGathered, {"1", "Data!B1:B12"}}, true},
        {"MAX", {kGathered, {"-1", "Data!B1:B12"}}, true},
        {"MEDIAN", {{"Data!B1:B12", "Data!C1:C12", "Data!D1:D6", "Data!E1:E10", "Data!B1:C12", "Data!J1", "{1,2,3}", "Data!K1:K5"}}},
        {"MEDIAN", {kGathered, {"1", "Data!E1:E4"}}, true},
        {"STDEV", {kAreas}},
        {"STDEVP", {kAreas}},
        {"VAR", {kAreas}},
        {"VARP", {kAreas}},
        {"STDEV", {kGathered, {"1", "Data!E1:E4"}}, true},
        {"VARP", {kGathered, {"1", "Data!E1:E4"}}, true},
        {"LARGE", {{"Data!B1:B12", "Data!E1:E10", "Data!C1:C12", "Data!D1:D6", "{5,1,3}", "7"}, {"1", "2", "3.5", "#N/A"}}, true},
        {"SMALL", {{"Data!B1:B12", "Data!E1:E10", "Data!C1:C12", "Data!D1:D6", "{5,1,3}", "7"}, {"1", "2", "3.5", "#N/A"}}, true},
        {"RANK", {{"10", "0", "2.5", "7", "\"7\"", "#N/A", "Data!J3", "100", "-3.5"}, {"Data!B1:B12"}, {"0", "1", "-1", "\"1\""}}, true},
        {"RANK", {{"1", "3", "8", "89", "55"}, {"Data!E1:E10"}}, true},
        // Logic and information
        {"IF", {kNumbers, {"\"yes\""}, {"\"no\""}}},
        {"IF", {{"Data!J1>5", "Data!J2=\"ABC\"", "Data!J3", "Data!J3=0", "Data!J3=\"\"", "\"TRUE\"", "\"maybe\""}, {"Data!J2"}}},
        {"AND", {{"TRUE", "FALSE", "0", "1", "Data!J3", "#N/A", "Data!B1:B12", "Data!C1:C12", "Data!F1:F3"}, {"TRUE", "FALSE", "Data!E1:E3"}}, true},
        {"OR", {{"TRUE", "FALSE", "0", "1", "Data!J3", "#N/A", "Data!B1:B12", "Data!C1:C12", "Data!F1:F3"}, {"TRUE", "FALSE", "Data!B3"}}, true},
        {"XOR", {{"TRUE", "FALSE", "0", "1", "Data!J3", "#N/A", "Data!B1:B12", "Data!C1:C12"}, {"TRUE", "FALSE", "Data!E1:E3"}}, true},
        {"NOT", {kNumbers}},
        {"IFERROR", {kNumbers, {"\"alt\""}}},
        {"IFNA", {kNumbers, {"\"alt\""}}},
        {"ISERROR", {kNumbers}},
        {"ISERR", {kNumbers}},
        {"ISNA", {kNumbers}},
        {"ISNUMBER", {kGathered}},
        {"ISNUMBER", {kTexts}},
        {"ISTEXT", {kTexts}},
        {"ISTEXT", {kGathered}},
        {"ISBLANK", {{"Data!J3", "Data!J1", "Data!J2", "\"\"", "0", "#N/A", "Data!J12"}}},
        {"ISLOGICAL", {{"TRUE", "FALSE", "1", "\"TRUE\"", "Data!J3", "#N/A", "1=1"}}},
        {"CHOOSE", {{"1", "2", "3", "0", "4", "2.9", "\"2\"", "#N/A", "Data!J3", "-1"}, {"\"a\""}, {"\"b\""}, {"Data!J2"}}},
        // Lookup
        {"VLOOKUP", {numbersLookedUp, {"Data!E1:G10"}, {"2", "3", "1"}, {"FALSE", "TRUE", "0"}}, true},
        {"VLOOKUP", {textsLookedUp, {"Data!F1:G10"}, {"2", "1"}, {"FALSE", "TRUE"}}, true},
        {"VLOOKUP", {patterns, {"Data!F1:G10", "Data!H1:H10"}, {"1"}, {"FALSE"}}, true},
        {"VLOOKUP", {{"8", "\"kiwi\""}, {"Data!E1:G10"}, {"1", "2", "3", "0", "\"2\"", "#N/A", "1.9"}}, true},
        {"HLOOKUP", {{"3", "5", "6", "0", "100", "7"}, {"{1,3,5,7;\"a\",\"b\",\"c\",\"d\";10,30,50,70}"}, {"2", "3", "1", "0"}, {"TRUE", "FALSE"}}, true},
        {"HLOOKUP", {{"\"b\"", "\"B\"", "\"x\""}, {"{\"a\",\"b\",\"c\";1,2,3}"}, {"2"}, {"FALSE"}}, true},
        {"MATCH", {numbersLookedUp, {"Data!E1:E10"}, {"0", "1"}}, true},
        {"MATCH", {textsLookedUp, {"Data!F1:F10"}, {"0", "1"}}, true},
        {"MATCH", {patterns, {"Data!F1:F10", "Data!H1:H10"}, {"0"}}, true},
        {"MATCH", {{"\"a\"", "\"中\"", "\"e\"", "\"x\""}, {"Data!H1:H10"}, {"0"}}, true},
        {"MATCH", {{"3", "8", "9", "0"}, {"{3,8,9}"}, {"0", "1"}}, true},
        {"MATCH", {{"25", "30", "10", "5", "35"}, {"Data!M1:M3"}, {"-1", "0"}}, true},
        {"LOOKUP", {numbersLookedUp, {"Data!E1:E10"}, {"Data!G1:G10"}}, true},
        {"LOOKUP", {textsLookedUp, {"Data!F1:F10"}, {"Data!G1:G10"}}, true},
        {"LOOKUP", {{"4", "0", "100"}, {"{1,3,5;10,30,50}", "Data!E1:G10"}}, true},
        {"LOOKUP", {{"\"c\"", "\"b\""}, {"{\"a\",\"b\",\"c\";1,2,3}", "{\"a\",1;\"b\",2;\"c\",3}"}}, true},
        {"INDEX", {{"Data!E1:G10", "{1,2,3;4,5,6}", "Data!E1:E10", "Data!E1:G1"}, {"2", "1", "\"1\"", "#N/A", "1.9"}, {"3", "1"}}, true},
        {"INDEX", {{"Data!E1:E10", "Data!F1:G1", "{1,2,3}", "{1;2;3}"}, {"2", "1"}}, true},
        {"ROWS", {{"Data!B1:C12", "{1,2;3,4;5,6}", "Data!J1", "#N/A"}}},
        {"COLUMNS", {{"Data!B1:C12", "{1,2;3,4;5,6}", "Data!J1", "#N/A"}}},
        // Text
        {"LEFT", {kTexts, kCounts}},
        {"RIGHT", {kTexts, kCounts}},
        {"LEFT", {{"\"abc\"", "Data!J5", "\"\"", "123.5"}, kCounts}, true},
        {"RIGHT", {{"\"abc\"", "Data!J5", "\"\"", "123.5"}, kCounts}, true},
        {"MID", {kTexts, {"1", "2", "0", "5", "100", "\"2\""}, {"2", "0", "-1", "100"}}},
        {"MID", {{"\"abcdef\"", "\"中文字符串\""}, {"1", "2", "5", "100"}, {"2", "0", "100"}}, true},
        {"LEN", {kTexts}},
        {"LEN", {{"1/3", "0.1+0.2", "-0.5", "45413", "1E-300", "123456789012345", "Data!J4", "Data!J6"}}},
        {"FIND", {{"\"b\"", "\"B\"", "\"中\"", "\"x\"", "\"a*\"", "\" \""}, {"\"abcabc\"", "\"中文字符串中\"", "\"  x  y  \"", "\"ABCabc\""}, {"1", "2", "3", "7", "0", "\"2\""}}, true},
        {"SEARCH", {{"\"b\"", "\"B\"", "\"中\"", "\"x\"", "\"a*c\"", "\"?b\"", "\"~*\"", "\" \""}, {"\"abcabc\"", "\"中文字符串中\"", "\"a*bc\"", "\"ABCabc\""}, {"1", "2", "3", "7", "0"}}, true},
        {"SUBSTITUTE", {{"\"aXbXc\"", "\"中文中文\"", "\"aaaa\"", "Data!J12", "Data!J3"}, {"\"X\"", "\"中\"", "\"aa\"", "\"\"", "\" \""}, {"\"-\"", "\"\""}, {"1", "2", "0", "5"}}, true},
        {"SUBSTITUTE", {{"\"aXbXc\"", "\"中文中文\"", "\"aaaa\""}, {"\"X\"", "\"中\"", "\"a\""}, {"\"..\""}}, true},
        {"REPLACE", {{"\"abcdef\"", "\"中文字符\"", "\"\""}, {"1", "3", "0", "10"}, {"2", "0", "-1", "100"}, {"\"XY\""}}, true},
        {"TRIM", {kTexts}},
        {"UPPER", {kTexts}},
        {"LOWER", {kTexts}},
        {"PROPER", {kTexts}},
        {"PROPER", {{"\"hello world\"", "\"HELLO-WORLD\"", "\"o'neil mcdonald\"", "\"ab1cd e2f\"", "\"élan vital\""}}},
        {"CONCATENATE", {kTexts, {"\"-\"", "1.5", "Data!J3"}}, true},
        {"CONCAT", {{"Data!F1:F3", "Data!B1:C3", "Data!J1:J3", "\"a\"", "{1,2;3,4}", "Data!D1:D3"}, {"\"-\"", "Data!H1:H2"}}, true},
        {"TEXTJOIN", {{"\",\"", "\"\"", "\" and \""}, {"TRUE", "FALSE"}, {"Data!J1:J3", "Data!C1:C4", "\"x\"", "Data!D1:D3"}}, true},
        {"TEXT", {{"1234.5678", "-1234.5678", "0", "0.125", "45413.75", "\"abc\"", "\"1234\"", "123456789", "-0.5", "1.5", "Data!J3", "#N/A", "2.5", "0.999"}, kNumberFormats}, true},
        {"TEXT", {{"45413.75", "45351.5", "61.25", "2958465.9", "45657.999999", "\"2024-05-01\"", "\"abc\"", "#N/A"}, kDateFormats}, true},
        {"TEXT", {{"0.5", "1.5", "0.999999", "0.0001", "2.75"}, {"\"h:mm:ss\"", "\"[h]:mm:ss\"", "\"mm:ss.0\"", "\"h AM/PM\"", "\"[s]\""}}, true},
        {"VALUE", {{"\"1,234.5\"", "\"50%\"", "\"$5\"", "\"(100)\"", "\"2024-05-01\"", "\"12:30\"", "\"1e3\"", "\"abc\"",
                    "\" 7 \"", "\"\"", "\"-1,000\"", "\"1,00\"", "\"12:30:45\"", "\"1:30 PM\"", "Data!J3",
                    "Data!J1", "#N/A", "\"2024-05-01 13:45\"", "\".5\"", "\"1.2.3\"", "\"+5\"", "\"5-\""}}},
        {"REPT", {{"\"ab\"", "\"中\"", "\"\"", "Data!J3", "1.5"}, {"3", "0", "-1", "2.9", "\"2\"", "#N/A"}}, true},
        {"EXACT", {{"\"abc\"", "\"ABC\"", "\"\"", "Data!J3", "1"}, {"\"abc\"", "Data!J2", "\"\"", "\"1\""}}, true},
        {"FIXED", {{"1234.567", "-1234.567", "0.5", "0", "1E+10", "Data!J3", "\"12.5\"", "#N/A"}, {"2", "0", "1", "-1", "-2", "5"}, {"FALSE", "TRUE"}}, true},
        {"CHAR", {{"65", "97", "32", "48", "126", "1", "256", "65.9", "\"66\"", "#N/A"}}},
        {"CODE", {{"\"A\"", "\"abc\"", "\" \"", "\"~\"", "1", "#N/A"}}},
        // Date and time
        {"DATE", {{"2024", "1999", "99", "2024.7", "\"2024\"", "#N/A", "2100"}, {"5", "1", "13", "0", "-1", "2.5", "25"}, {"1", "31", "0", "32", "-1", "29", "400"}}, true},
        {"TIME", {{"12", "0", "25", "23.9", "\"6\""}, {"30", "0", "60", "1500"}, {"45", "0", "3600", "59.9"}}, true},
        {"YEAR", {kDates}},
        {"MONTH", {kDates}},
        {"DAY", {kDates}},
        {"HOUR", {kDates}},
        {"MINUTE", {kDates}},
        {"SECOND", {kDates}},
        {"HOUR", {{"0.5", "0.75", "0.999", "0.99999999", "1.25", "0.5000058", "0.2999999", "\"13:30\""}}},
        {"MINUTE", {{"0.5", "0.75", "0.999", "0.99999999", "1.25", "0.5000058", "0.2999999", "\"13:30\""}}},
        {"SECOND", {{"0.5", "0.75", "0.999", "0.99999999", "1.25", "0.5000058", "0.2999999", "\"13:30:45\""}}},
        {"EDATE", {moved, months}, true},
        {"EOMONTH", {moved, months}, true},
        {"DATEDIF", {{"45292", "45351", "45322", "45413", "36526"}, {"45657", "45351", "45413", "45322", "47000"}, {"\"Y\"", "\"M\"", "\"D\"", "\"MD\"", "\"YM\"", "\"YD\"", "\"y\"", "\"md\""}}, true},
        {"WEEKDAY", {kDates, {"1", "2", "3", "11", "12", "15", "16", "17", "4", "0"}}, true},
        {"DAYS", {kDates, {"45292", "\"2024-01-01\"", "Data!J3"}}, true},
        {"NETWORKDAYS", {{"45292", "45351", "45413", "45657"}, {"45657", "45292", "45413", "45420"}, {"Data!I1:I6", "{45293,45294}", "45413"}}, true},
        {"NETWORKDAYS", {{"45292", "45413", "\"2024-05-01\"", "#N/A"}, {"45657", "45413", "45292"}}, true},
        {"YEARFRAC", {{"45292", "45351", "45322", "36526", "45350"}, {"45657", "45351", "45716", "47000", "45322", "45412"}, {"0", "1", "2", "3", "4", "5"}}, true},
        {"DATEVALUE", {{"\"2024-05-01\"", "\"2024-02-29 13:30\"", "\" 2024-05-01 \"", "\"2023-02-29\"", "\"2024-13-01\"",
                        "\"9999-12-31\"", "\"1900-03-01\"", "\"13:30\"", "\"abc\"", "\"\"", "\"1,234\"", "45413", "Data!J11",
                        "Data!J4", "Data!J3", "Data!J8", "TRUE", "#N/A"}}},
        {"TIMEVALUE", {{"\"13:30\"", "\"13:30:45\"", "\"12:30:45.5\"", "\"1:30 PM\"", "\"12:00 AM\"", "\"2024-05-01 13:45\"",
                        "\"2024-05-01\"", "\"25:00\"", "\"13:61\"", "\"abc\"", "\"\"", "\"1,234\"", "0.5", "Data!J11", "Data!J3",
                        "#N/A"}}},
        {"WEEKNUM", {{"45413", "45413.75", "Data!J4", "36526", "61", "\"2024-05-01\"", "Data!J11", "\"abc\"", "#N/A",
                      "45351", "\"2024-02-29 13:30\""}}},
        {"WEEKNUM", {yearStarts, {"1", "2", "11", "12", "13", "14", "15", "16", "17", "21", "3", "0", "\"2\"", "1.5", "#N/A"}}, true},
        {"ISOWEEKNUM", {kDates}},
        {"ISOWEEKNUM", {weekBoundaries}},
        {"WORKDAY", {{"45413", "45416", "45417", "45413.75", "\"2024-05-01\"", "#N/A", "45443", "Data!J11"},
                     {"0", "1", "-1", "3", "-3", "5", "-5", "10", "23", "-23", "260", "2.9", "-2.9", "\"3\"", "#N/A"}}, true},
        {"WORKDAY", {{"45413", "45416", "45443"}, {"1", "-1", "5", "-5", "23"},
                     {"Data!I1:I6", "{45414,45415,45418}", "45414", "{45414,45414,45416}", "{\"2024-05-02\",\"2024-05-03\"}",
                      "#N/A"}}, true},
        {"DAYS360", {{"45322", "45350", "45412", "45381", "45413", "45657", "\"2024-01-30\"", "#N/A", "45413.75", "Data!J4"},
                     {"45382", "45351", "45657", "45322", "45412", "45291", "45716", "45443"}}, true},
        {"DAYS360", {{"45322", "45350", "45412", "45381", "45657"},
                     {"45382", "45351", "45657", "45322", "45412", "45716", "45443"}, {"FALSE", "TRUE", "1", "\"x\""}}, true},
        // Finance
        {"PMT", {{"0.05/12", "0", "0.1", "-0.5", "#N/A"}, {"360", "12", "0", "1"}, {"100000", "-5000", "0"}, {"0", "1000"}, {"0", "1"}}, true},
        {"PV", {{"0.05/12", "0", "0.1", "#N/A"}, {"360", "12", "1"}, {"-500", "100"}, {"0", "1000"}, {"0", "1"}}, true},
        {"FV", {{"0.05/12", "0", "0.1", "#N/A"}, {"360", "12", "0"}, {"-500", "100"}, {"0", "-1000"}, {"0", "1"}}, true},
        {"NPER", {{"0.05/12", "0", "0.1", "#N/A"}, {"-500", "-100"}, {"10000", "1000"}, {"0", "-1000"}, {"0", "1"}}, true},
        {"RATE", {{"360", "12", "60", "#N/A"}, {"-500", "-100", "-300"}, {"10000", "15000"}, {"0", "-2000"}, {"0", "1"}}, true},
        {"RATE", {{"12"}, {"-500"}, {"1000"}}},
        {"NPV", {{"0.1", "0", "-0.5", "#N/A"}, {"Data!K1:K5", "100", "Data!C1:C12", "{1,2,3}"}}, true},
        {"IRR", {{"Data!K1:K5", "{-100,60,60}", "{-1000,100,100,100,100,100,100,100,100,100,1000}", "Data!D1:D6", "{-10,20,-5}"}}},
        {"IRR", {{"Data!K1:K5", "{-100,60,60}"}, {"0.1", "-0.5", "0.9", "\"0.2\""}}, true},
    };
    return shapes;
}

// Formulas written out for what the shapes do not reach: operators, arrays, references built by functions.
const std::vector<std::string> kWritten = {
    "1+2*3", "-2^2", "2^3^2", "-2^-2", "50%", "50%^2", "-50%", "2*50%%", "(1+2)*3", "1/0", "0^0", "0^-1",
    "(-8)^(1/3)", "\"a\"&\"b\"", "1&2", "(0.1+0.2)&\"\"", "(1/3)&\"\"", "1E-10&\"\"", "Data!J4&\"\"",
    "\"abc\"=\"ABC\"", "\"a\"<\"B\"", "\"a\"<1", "1<\"a\"", "\"10\"=10", "Data!J3=0", "Data!J3=\"\"",
    "Data!J3<1", "\"\"<\"a\"", "\"中\">\"a\"", "2<>2", "#N/A=1", "\"3\"+1", "\"1,000\"+1", "\"2024-05-01\"+0",
    "\" 3 \"+1", "\"1e3\"+0", "\"$5\"+0", "\"50%\"+0", "\"abc\"+1", "Data!J7+1", "Data!J3+1", "Data!J2&Data!J3",
    "TRUE+TRUE", "-TRUE", "TRUE*5", "1E+300*1E+300", "-1E+300*1E+300", "1E-300*1E-300", "Data!J10*10",
    "SUM(Data!B1:B3*2)", "SUMPRODUCT(Data!B1:B12*2)", "SUMPRODUCT(Data!E1:E10,Data!G1:G10)",
    "SUMPRODUCT((Data!H1:H10=\"a\")*Data!G1:G10)", "SUMPRODUCT((Data!H1:H10=\"a\")*(Data!E1:E10>1),Data!G1:G10)",
    "SUMPRODUCT(--(Data!E1:E10>5))", "SUMPRODUCT(Data!E1:E10,Data!G1:G9)", "SUMPRODUCT(Data!D1:D6)",
    "SUMPRODUCT(LEN(Data!F1:F10))", "SUMPRODUCT(Data!C1:C12)", "SUMPRODUCT({1,2,3},{4,5,6})",
    "SUMPRODUCT({1,2,3}*{4;5;6})", "SUMPRODUCT(IF(Data!E1:E10>20,Data!E1:E10,0))",
    "SUMPRODUCT(SUMIF(Data!H1:H10,{\"a\",\"b\"},Data!G1:G10))", "SUMPRODUCT(ISNUMBER(Data!C1:C12)*1)",
    "SUMPRODUCT(ROUND(Data!B1:B6/3,1))", "SUMPRODUCT(MOD(Data!E1:E10,2))", "SUMPRODUCT(Data!E1:E3&\"\"=\"2\")",
    "SUM({1,2;3,4})", "SUM({1,\"2\",TRUE})", "MAX({1,5,3})", "INDEX({1,2;3,4},2,1)", "COUNT({1,\"a\",TRUE,#N/A})",
    "SUM(Data!E1:INDEX(Data!E1:E10,4))", "SUM(INDEX(Data!E1:G10,0,2))", "SUM(INDEX(Data!E1:G10,3,0))",
    "SUM(OFFSET(Data!E1,2,0,3,1))", "SUM(OFFSET(Data!E1:E2,1,1))", "OFFSET(Data!E1,3,2)", "OFFSET(Data!E1,-1,0)",
    "SUM(OFFSET(Data!E1,0,0,0,1))", "ROWS(OFFSET(Data!E1,0,0,4,2))", "INDIRECT(\"Data!E\"&3)",
    "SUM(INDIRECT(\"Data!E1:E\"&4))", "INDIRECT(\"Nowhere!A1\")", "INDIRECT(\"Data!R3C5\",FALSE)", "INDIRECT(\"1+1\")",
    "ROW(Data!C5:D9)", "COLUMN(Data!C5:D9)", "ROW()", "COLUMN()", "ROWS(Data!B1:C12)", "COLUMNS(Data!B1:C12)",
    "SUM(IF(TRUE,Data!E1:E3,Data!G1:G3))", "SUM(CHOOSE(2,Data!E1:E3,Data!G1:G3))", "IF(FALSE,1/0,7)",
    "IF(1,,2)", "CHOOSE(2,1/0,5)", "IFERROR(1/0,\"x\")&\"!\"", "ISERROR(Data!E1:E3)", "Data!E1:E3",
    "Data!$E$1+Data!E$2+Data!$E3", "SUM(Data!E:E)", "SUM(Data!1:1)", "COUNTA(Data!F:F)", "MATCH(89,Data!E:E,0)",
    "VLOOKUP(\"grape\",Data!F:G,2,FALSE)", "NA()", "PI()", "PI()*2", "SQRT(PI())", "TRUE()", "FALSE()",
    "TEXT(DATE(2024,2,29),\"yyyy-mm-dd\")", "DATE(2024,2,29)-DATE(2023,2,28)", "TIME(25,0,0)", "EOMONTH(45351,12)",
    "YEARFRAC(DATE(2024,1,31),DATE(2024,2,29),0)", "YEARFRAC(DATE(2023,2,28),DATE(2024,2,29),0)",
    "YEARFRAC(DATE(2024,2,29),DATE(2025,2,28),1)", "YEARFRAC(DATE(2023,1,1),DATE(2025,6,30),1)",
    "DATEDIF(DATE(2024,1,31),DATE(2024,3,1),\"MD\")", "DATEDIF(DATE(2023,2,28),DATE(2024,2,29),\"YD\")",
    "WEEKDAY(DATE(2024,5,1))", "NETWORKDAYS(DATE(2024,5,1),DATE(2024,5,31),{45413,45414,45419})",
    "WORKDAY(DATE(2024,5,1),10,{45418,45419})", "WORKDAY(2958465,-1)", "WORKDAY(\"abc\",1)",
    "WORKDAY(45413,-1,45412)", "ISOWEEKNUM(0)", "WEEKNUM(1,21)", "WORKDAY(45416,1,{45418,45419,45420})", "DATEVALUE(\"1900-03-01\")-DATE(1900,3,1)",
    "TIMEVALUE(\"23:59:59\")*86400", "DAYS360(DATE(2024,1,31),DATE(2024,3,31))", "DAYS360(DATE(2024,3,30),DATE(2024,3,31))",
    "PMT(0.08/12,10*12,10000)", "PV(0.08/12,12*20,500,,0)", "FV(0.06/12,10,-200,-500,1)", "NPER(0.01,-100,1000)",
    "RATE(48,-200,8000)", "NPV(0.1,-10000,3000,4200,6800)", "IRR({-70000,12000,15000,18000,21000,26000})",
    "ROUND(-1.005,2)", "ROUND(1.005,2)", "ROUND(0.285,2)", "INT(0.1*3*10)", "MOD(10,3)", "MOD(-10,3)", "MOD(10,-3)",
    "MOD(5.5,1.1)", "MOD(0.3,0.1)", "INT(-0.5)", "TRUNC(-0.5)", "CEILING(0.3,0.1)", "FLOOR(0.3,0.1)",
    "LEFT(\"中文字符\")", "RIGHT(\"中文字符\")", "MID(\"收入表2024年\",4,4)", "LEN(\"收入表2024年\")",
"LOWER(\"ÀÉÎ\")", "SEARCH(\"文\",\"中文\")", "FIND(\"文\",\"中文文\",3)",
    "SUBSTITUTE(\"a.b.c\",\".\",\"\",2)", "TEXTJOIN(\"、\",TRUE,\"甲\",\"\",\"乙\")", "CONCAT(\"中\",1,\"文\")",
    "TEXT(1234.5,\"#,##0.00\")&\"元\"", "VALUE(\"2024年5月1日\")", "VALUE(TEXT(45413,\"yyyy-mm-dd\"))",
    "COUNTIF(Data!H1:H10,\"中\")", "SUMIF(Data!H1:H10,\"a\",Data!G1:G10)+SUMIF(Data!H1:H10,\"A\",Data!G1:G10)",
    "AVERAGEIF(Data!H1:H10,\"中\",Data!G1:G10)", "COUNTIF(Data!B1:B12,\">\"&Data!J1)", "SUMIF(Data!E1:E10,\"<\"&5)",
    "COUNTIF(Data!I1:I6,\">=2024-02-01\")", "SUMIFS(Data!G1:G10,Data!H1:H10,\"a\",Data!E1:E10,\">2\")",
    "COUNTIFS(Data!H1:H10,\"<>a\",Data!E1:E10,\"<50\")",
};

// Where LibreOffice answers otherwise than the standard, the standard's answer and why.
struct Departure {
    std::string formula;
    Variant standard;
    const char* reason;
};

const char* const kBooleansAreNumbers =
    "LibreOffice keeps TRUE and FALSE as the numbers 1 and 0; the standard has Booleans of their own, which "
    "join texts as TRUE and FALSE and sort after texts";
const char* const k1900 =
    "LibreOffice counts days from 1899-12-30 throughout, while the standard's 1900 date system has the 29th "
    "of February 1900 as day 60, so that days before March 1900 are one lower; and it has no dates before its "
    "day 0";

const char* const kLookupKinds =
    "the standard matches a looked-up value with values of its own kind only (the text \"3\" is not the number "
    "3), takes wildcards in exact matches only, and passes an error looked up on as it is";
const char* const kIndexBeyond = "the standard gives #REF! for an index beyond the area or array";
const char* const kWeeksOfTheYear =
    "the standard numbers the weeks of a date's own year from the one holding its first of January, so that its "
    "last days are in week 53 or 54; LibreOffice counts the week that holds the next first of January as its week 1";
const char* const kDays360 =
    "the standard's US method changes only a 31st; LibreOffice also makes a start on the last day of February the "
    "30th, so that from the 29th of February to itself it counts -1 days";
const char* const kDomain = "the standard gives #NUM! for an argument outside a function's domain, LibreOffice #VALUE!";

std::vector<Departure> Departures() {
    return {
        {"\"a\"&TRUE", "aTRUE", kBooleansAreNumbers},
        {"TRUE>\"z\"", true, kBooleansAreNumbers},
        {"LEN(TRUE)", 4.0, kBooleansAreNumbers},
        {"UPPER(TRUE)", "TRUE", kBooleansAreNumbers},
        {"ISNUMBER(TRUE)", false, kBooleansAreNumbers},
        {"ISNUMBER(Data!L30)", false, kBooleansAreNumbers},
        {"SUM(Data!L30:L31,1)", 1.0, kBooleansAreNumbers},
        {"COUNT(Data!L30:L31)", 0.0, kBooleansAreNumbers},
        {"COUNTIF(Data!L30:L31,1)", 0.0, kBooleansAreNumbers},
        {"TEXT(TRUE,\"0\")", "TRUE", kBooleansAreNumbers},
        {"SUM({1,\"2\",TRUE})", 1.0, kBooleansAreNumbers},
        {"SUMPRODUCT(Data!E1:E3&\"\"=\"2\")", 0.0, kBooleansAreNumbers},
        {"MATCH(TRUE,Data!E1:E10,1)", Err(cell_error::kNA), kBooleansAreNumbers},
        {"\"TRUE\"+0", Err(cell_error::kValue), "the standard reads only numbers, dates and times from texts"},
        {"SUM(\"3\",2)", 5.0, "the standard adds texts given directly that read as numbers; LibreOffice refuses them"},
        {"AVERAGE(\"1,234.5\",1)", 617.75, "the standard averages texts given directly that read as numbers"},
        {"LARGE(Data!E1:E10,\"2\")", 55.0, "the standard reads a text given as k as the number it holds"},
        {"SUM(Data!D1:D6)", Err(cell_error::kDiv0), "the standard's functions give the first error value of an "
                                                     "area, row by row; LibreOffice's SUM the last"},
        {"COUNT({1,\"a\",TRUE,#N/A})", 1.0, "COUNT passes over error values, in arrays as in areas"},
        {"DATE(1900,1,1)", 1.0, k1900},
        {"DATE(1900,2,29)", 60.0, k1900},
        {"YEAR(0)", 1900.0, k1900},
        {"DAY(59)", 28.0, k1900},
        {"YEAR(-1)", Err(cell_error::kNum), k1900},
        {"WEEKDAY(59)", 3.0, k1900},
        {"EDATE(61,-1)", 32.0, k1900},
        {"EDATE(45413,-1500)", Err(cell_error::kNum), k1900},
        {"TEXT(-1,\"yyyy-mm-dd\")", Err(cell_error::kValue), k1900},
        {"TEXT(0,\"yyyy-mm-dd\")", "1900-01-00", k1900},
        {"DATE(10000,1,1)", Err(cell_error::kNum), "the standard's dates end with 9999-12-31"},
        {"DATE(9999,13,1)", Err(cell_error::kNum), "the standard's dates end with 9999-12-31"},
        {"YEAR(2958466)", Err(cell_error::kNum), "the standard's dates end with 9999-12-31"},
        {"TEXT(1E+10,\"yyyy-mm-dd\")", Err(cell_error::kValue), "the standard's dates end with 9999-12-31"},
        {"SMALL(Data!E1:E10,0)", Err(cell_error::kNum), kDomain},
        {"LARGE(Data!E1:E10,11)", Err(cell_error::kNum), kDomain},
        {"CEILING(2.5,-2)", Err(cell_error::kNum), kDomain},
        {"FLOOR(2.5,0)", Err(cell_error::kDiv0), "the standard divides by the significance, LibreOffice gives #VALUE!"},
        {"SQRT(-1)", Err(cell_error::kNum), kDomain},
        {"LN(0)", Err(cell_error::kNum), kDomain},
        {"TIME(0,0,-1)", Err(cell_error::kNum), kDomain},
        {"MEDIAN(Data!F1:F10)", Err(cell_error::kNum), "the standard gives #NUM! for the median of no numbers"},
        {"RANK(99,Data!E1:E10)", Err(cell_error::kNA), "the standard gives #N/A for a number that the list lacks"},
        {"RANK(10,Data!E1:E10)", Err(cell_error::kNA), "the standard gives #N/A for a number that the list lacks"},
        {"MATCH(\"b*\",{\"a\",\"bc\",\"d\"},0)", 2.0, "the standard matches wildcards in arrays as in ranges"},
        {"VLOOKUP(\"3\",Data!E1:G10,2,FALSE)", Err(cell_error::kNA), kLookupKinds},
        {"MATCH(\"3\",Data!E1:E10,0)", Err(cell_error::kNA), kLookupKinds},
        {"VLOOKUP(\"f*\",Data!F1:G10,2,TRUE)", 40.0, kLookupKinds},
        {"VLOOKUP(#N/A,Data!E1:G10,2,FALSE)", Err(cell_error::kNA), kLookupKinds},
        {"HLOOKUP(\"c\",{1,3,5,7;\"a\",\"b\",\"c\",\"d\"},2,TRUE)", Err(cell_error::kNA), kLookupKinds},
        {"VLOOKUP(8,Data!E1:G10,4)", Err(cell_error::kRef), kIndexBeyond},
        {"INDEX(Data!E1:G10,11,1)", Err(cell_error::kRef), kIndexBeyond},
        {"INDEX({1,2,3;4,5,6},1,4)", Err(cell_error::kRef), kIndexBeyond},
        {"SUM(OFFSET(Data!E1,0,0,0,1))", Err(cell_error::kRef), "the standard gives #REF! for an area of no rows"},
        {"COUNTIF(Data!E1:E10,\"*\")", 0.0, "wildcards match texts only, as in the spreadsheets the standard "
                                            "describes; LibreOffice matches them with numbers written out too"},
        {"COUNTIF(Data!E1:E10,\"1*\")", 0.0, "wildcards match texts only, as in the spreadsheets the standard "
                                             "describes; LibreOffice matches them with numbers written out too"},
        {"FIND(\"\",\"abc\")", 1.0, "the standard finds an empty text at the start position"},
        {"SEARCH(\"\",\"abc\",2)", 2.0, "the standard finds an empty text at the start position"},
        {"CHAR(0)", Err(cell_error::kValue), "the standard's CHAR takes the numbers 1 to 255"},
        {"CHAR(200)", "È", "the standard's CHAR takes the Western code page; LibreOffice gives a replacement character"},
        {"CODE(\"中\")", 63.0, "the standard's CODE takes the Western code page; LibreOffice gives the first byte of UTF-8"},
        {"CODE(\"\")", Err(cell_error::kValue), "the standard's CODE needs a character"},
        {"ROWS(5)", 1.0, "the standard counts a single value as one row"},
        {"1E+20&\"\"", "1E+20", "LibreOffice writes the exponent of a joined number with three digits"},
        {"LEN(1234567890123456)", 20.0, "a number becomes text with the 15 significant digits that the standard "
                                        "keeps (1.23456789012346E+15); LibreOffice writes out 16"},
        {"VALUE(\"2024/5/1\")", 45413.0, "this system reads year-first dates with slashes, as they are typed in "
                                         "Chinese; LibreOffice's English locale reads slashes month first"},
        {"TEXT(45413,\"上午/下午h:mm\")", "上午12:00", "LibreOffice's English locale knows no Chinese AM/PM marker"},
        {"VALUE(\"2024年5月1日\")", 45413.0, "this system reads dates written in Chinese; LibreOffice's English locale does not"},
        {"HLOOKUP(\"b*\",{\"a\",\"b\",\"c\";1,2,3},2,FALSE)", 2.0, "the standard matches wildcards in arrays as in ranges"},
        {"NPV(-1,100)", Err(cell_error::kDiv0), "the standard divides by 1 + rate, LibreOffice gives #NUM! for a rate of -1"},
        {"IRR({100,10})", Err(cell_error::kNum), "the standard gives #NUM! where no rate is found, LibreOffice #N/A"},
        {"0^0", Err(cell_error::kNum), "the standard gives #NUM! for 0^0, LibreOffice 1"},
        {"0^-1", Err(cell_error::kDiv0), "the standard divides by zero for a negative power of 0, LibreOffice gives #NUM!"},
        {"(-8)^(1/3)", Err(cell_error::kNum), "the standard gives #NUM! for a fractional power of a negative number; "
                                              "LibreOffice takes odd roots"},
        {"1E-10&\"\"", "1E-10", "a number joins a text as the General format shows it, small ones with an exponent; "
                                "LibreOffice writes them out"},
        {"OFFSET(Data!E1,-1,0)", Err(cell_error::kRef), "the standard gives #REF! for a reference off the sheet"},
        {"DATEDIF(45351,45351,\"x\")", Err(cell_error::kNum), "the standard gives #NUM! for a unit it does not know"},
        {"DATEVALUE(\"1900-01-01\")", 1.0, k1900},
        {"WEEKNUM(45657)", 53.0, kWeeksOfTheYear},
        {"WEEKNUM(45657.999999)", 53.0, kWeeksOfTheYear},
        {"WEEKNUM(45657,12)", 54.0, kWeeksOfTheYear},
        {"WEEKNUM(44926,2)", 53.0, kWeeksOfTheYear},
        {"WEEKNUM(42735,16)", 54.0, kWeeksOfTheYear},
        {"WEEKNUM(39811,2)", 53.0, kWeeksOfTheYear},
        {"WEEKNUM(2958465)", 53.0, kWeeksOfTheYear},
        {"WEEKNUM(0)", 0.0, k1900},
        {"WORKDAY(45413,1,-1)", Err(cell_error::kNum), "the standard gives #NUM! for a holiday that is no date of the "
                                                       "system"},
        {"WORKDAY(45413,3000000)", Err(cell_error::kNum), "the standard's dates end with 9999-12-31"},
        {"WORKDAY(2958465,1)", Err(cell_error::kNum), "the standard's dates end with 9999-12-31"},
        {"WORKDAY(45413,1,Data!D1:D6)", Err(cell_error::kDiv0), "an error value among the holidays is the answer, as "
                                                                "an error in any other argument is; LibreOffice gives #VALUE!"},
        {"TIMEVALUE(\"13:61\")", Err(cell_error::kValue), "a time of day has minutes to 59, as a time typed into a "
                                                           "cell has them; LibreOffice carries 61 minutes into the hour"},
        {"DAYS360(45351,45351)", 0.0, kDays360},
        {"DAYS360(45351,45382)", 32.0, kDays360},
        {"DAYS360(45351,45412,FALSE)", 61.0, kDays360},
        {"DAYS360(44985,45716)", 720.0, kDays360},
    };
}

// What LibreOffice does alike for many cases: it reports an argument outside a function's domain, and an
// index beyond an area, as #VALUE! (its Err:502), where the standard gives #NUM!, #DIV/0! or #REF!.
struct DepartureRule {
    std::set<std::string> functions;
    std::set<int32_t> ours;
    const char* reason;
};

const std::vector<DepartureRule>& DepartureRules() {
    static const std::vector<DepartureRule> rules = {
        {{"SQRT", "LN", "LOG", "LOG10", "CEILING", "FLOOR", "LARGE", "SMALL", "WEEKDAY", "YEARFRAC", "DATEDIF", "TIME",
          "QUOTIENT", "YEAR", "MONTH", "DAY", "EDATE", "EOMONTH", "DATE", "WEEKNUM", "ISOWEEKNUM", "WORKDAY", "DAYS360"},
         {cell_error::kNum, cell_error::kDiv0}, kDomain},
        {{"INDEX", "VLOOKUP", "HLOOKUP", "OFFSET"}, {cell_error::kRef}, kIndexBeyond},
    };
    return rules;
}

// The rule that covers a case, if any: the function called first in the formula, our answer of the rule's
// kinds, and #VALUE! from LibreOffice.
const DepartureRule* RuleFor(const std::string& formula, const Variant& ours, const Variant& theirs) {
    if (ours.Type() != VarType::Error || theirs != Err(cell_error::kValue)) return nullptr;
    const std::string function = formula.substr(0, formula.find('('));
    for (const DepartureRule& rule : DepartureRules())
        if (rule.functions.count(function) && rule.ours.count(ours.ErrorCode())) return &rule;
    return nullptr;
}

std::vector<std::string> Expand(const Shape& shape) {
    std::vector<std::vector<std::string>> combinations;
    if (shape.cross) {
        combinations.push_back({});
        for (const auto& candidates : shape.arguments) {
            std::vector<std::vector<std::string>> next;
            for (const auto& partial : combinations)
                for (const std::string& candidate : candidates) {
                    next.push_back(partial);
                    next.back().push_back(candidate);
                }
            combinations = std::move(next);
        }
    } else {
        std::vector<std::string> base;
        for (const auto& candidates : shape.arguments) base.push_back(candidates.front());
        combinations.push_back(base);
        for (size_t slot = 0; slot < shape.arguments.size(); ++slot)
            for (size_t i = 1; i < shape.arguments[slot].size(); ++i) {
                combinations.push_back(base);
                combinations.back()[slot] = shape.arguments[slot][i];
            }
    }
    std::vector<std::string> formulas;
    for (const auto& arguments : combinations) {
        std::string formula = shape.function + "(";
        for (size_t i = 0; i < arguments.size(); ++i) formula += (i ? "," : "") + arguments[i];
        formulas.push_back(formula + ")");
    }
    return formulas;
}

std::string Describe(const Variant& value) {
    switch (value.Type()) {
        case VarType::Double: return ShortestNumberText(value.DoubleValue());
        case VarType::String: return "\"" + value.StringValue() + "\"";
        case VarType::Boolean: return value.BoolValue() ? "TRUE" : "FALSE";
        case VarType::Error: return std::string(ErrorValueText(value.ErrorCode()));
        case VarType::Empty: return "(empty)";
        default: return DebugText(value);
    }
}

bool Agree(const Variant& ours, const Variant& theirs) {
    if (ours.Type() == VarType::Double && theirs.Type() == VarType::Double) {
        const double a = ours.DoubleValue(), b = theirs.DoubleValue();
        return a == b || std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b));
    }
    return ours == theirs;
}

Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Date functions in a workbook of the 1904 date system, where serial 0 is 1904-01-01: A1 holds the serial
// of 2024-05-01 in that system, A2 a time of day, A3 a date as text.
const std::vector<std::string> kDates1904 = {
    "DATE(2024,5,1)", "DATE(1904,1,1)", "DATE(1904,1,2)", "DATE(1903,12,31)", "DATE(1900,1,1)", "DATE(0,1,1)",
    "DATE(4,1,1)", "DATE(2024,14,1)", "DATE(2024,1,0)", "DATE(9999,12,31)", "DATE(10000,1,1)", "YEAR(0)",
    "MONTH(0)", "DAY(0)", "YEAR(A1)", "MONTH(A1)", "DAY(A1)", "YEAR(-1)", "YEAR(2957003)", "WEEKDAY(0)",
    "WEEKDAY(A1)", "WEEKDAY(A1,2)", "WEEKDAY(A1,3)", "HOUR(A2)", "MINUTE(A2)", "TIME(13,30,0)",
    "VALUE(\"2024-05-01\")", "VALUE(A3)", "VALUE(\"2024/5/1\")", "\"2024-05-01\"+0", "A3-A1", "EDATE(A1,1)",
    "EDATE(0,-1)", "EOMONTH(A1,0)", "EOMONTH(0,1)", "DAYS(A1,0)", "DAYS(\"2024-05-01\",\"1904-01-01\")",
    "DATEDIF(0,A1,\"y\")", "DATEDIF(0,A1,\"md\")", "YEARFRAC(0,A1)", "YEARFRAC(0,A1,1)", "NETWORKDAYS(0,30)",
    "NETWORKDAYS(A1,A1+30)", "TEXT(0,\"yyyy-mm-dd\")", "TEXT(A1,\"yyyy-mm-dd ddd\")", "TEXT(A1+A2,\"yyyy/m/d h:mm\")",
    "TEXT(-1,\"yyyy-mm-dd\")", "TEXT(A1,\"yyyy\"\"年\"\"m\"\"月\"\"d\"\"日\"\"\")", "COUNTIF(A1:A3,\"2024-05-01\")",
    "SUMIF(A1:A3,\">=2024-01-01\")", "A1=DATE(2024,5,1)", "MATCH(DATE(2024,5,1),A1:A3,0)",
    "DATEVALUE(\"2024-05-01\")", "DATEVALUE(A3)", "DATEVALUE(\"1904-01-01\")", "DATEVALUE(\"1903-12-31\")",
    "TIMEVALUE(\"2024-05-01 13:30\")", "WEEKNUM(0)", "WEEKNUM(A1)", "WEEKNUM(A1,2)", "WEEKNUM(0,21)", "WEEKNUM(3,21)",
    "ISOWEEKNUM(0)", "ISOWEEKNUM(A1)", "ISOWEEKNUM(2)", "ISOWEEKNUM(3)", "WORKDAY(0,1)", "WORKDAY(A1,5)",
    "WORKDAY(A1,-3,A1-1)", "WORKDAY(0,-1)", "DAYS360(0,A1)", "DAYS360(0,A1,TRUE)", "DAYS360(A1,0)",
    "YEAR(A3)", "WEEKDAY(\"2024-05-01\")", "WEEKNUM(A3)", "ISOWEEKNUM(A3)", "WORKDAY(A3,1)", "DAYS360(A3,A1+30)",
};

const char* const k1904 =
    "the standard's 1904 date system begins with 1904-01-01, its day 0, and adds 1900 to a year below 1900; "
    "LibreOffice goes on to days before it and reads years below 100 as two-digit years";

// Where LibreOffice departs from the standard in the 1904 date system, with the standard's answer.
std::map<std::string, Variant> Departures1904() {
    return {
        {"DATE(1903,12,31)", Err(cell_error::kNum)},
        {"DATE(1900,1,1)", Err(cell_error::kNum)},
        {"DATE(0,1,1)", Err(cell_error::kNum)},
        {"DATE(4,1,1)", 0.0},
        {"YEAR(-1)", Err(cell_error::kNum)},
        {"EDATE(0,-1)", Err(cell_error::kNum)},
        {"TEXT(-1,\"yyyy-mm-dd\")", Err(cell_error::kValue)},
        // The other reasons, as in the 1900 date system.
        {"DATE(10000,1,1)", Err(cell_error::kNum)},
        {"VALUE(\"2024/5/1\")", 45413.0 - 1462},
        {"DATEVALUE(\"1903-12-31\")", Err(cell_error::kValue)},
        {"WORKDAY(0,-1)", Err(cell_error::kNum)},
    };
}

Workbook Dates1904Book() {
    Workbook book;
    book.SetDate1904(true);
    Sheet& sheet = book.AddSheet("Dates");
    sheet.SetValue("A1", Variant(45413.0 - 1462));
    sheet.SetValue("A2", Variant(0.5625));
    sheet.SetValue("A3", Variant(std::string("2024-05-01")));
    for (size_t i = 0; i < kDates1904.size(); ++i) sheet.SetFormula(CellRef{int32_t(i) + 1, 2}, "=" + kDates1904[i]);
    return book;
}

TEST(LibreOfficeReferenceTest, TheEngineGivesLibreOfficesAnswers) {
    if (!torvane::testing::LibreOfficeInstalled())
        GTEST_SKIP() << "LibreOffice is not installed (Debian package libreoffice-calc); the engine is not "
                        "compared with it";
    std::vector<std::string> formulas;
    for (const Shape& shape : Shapes())
        for (std::string& formula : Expand(shape)) formulas.push_back(std::move(formula));
    formulas.insert(formulas.end(), kWritten.begin(), kWritten.end());
    std::map<std::string, Departure> departures;
    for (Departure& departure : Departures()) {
        formulas.push_back(departure.formula);
        departures.emplace(departure.formula, std::move(departure));
    }
    std::set<std::string> seen;
    std::erase_if(formulas, [&](const std::string& formula) { return !seen.insert(formula).second; });

    Workbook book = DataBook();
    Sheet& cases = book.AddSheet("Cases");
    for (size_t i = 0; i < formulas.size(); ++i) cases.SetFormula(CellRef{int32_t(i) + 1, 2}, "=" + formulas[i]);
    Workbook book1904 = Dates1904Book();
    torvane::testing::ScratchFolder folder;
    const fs::path written = folder.Path() / "cases.xlsx", written1904 = folder.Path() / "dates1904.xlsx";
    WriteFile(written, WriteXlsx(book));
    WriteFile(written1904, WriteXlsx(book1904));
    const std::string failure = torvane::testing::RecalculateWithLibreOffice(
        {written, written1904}, folder.Path() / "out", folder.Path() / "profile");
    ASSERT_EQ(failure, "");
    const Workbook answered = ReadXlsx(ReadBytes(folder.Path() / "out" / "cases.xlsx"));
    const auto theirSheet = answered.FindSheet("Cases");
    ASSERT_TRUE(theirSheet);
    Recalculate(book);

    std::vector<std::string> differences;
    std::map<std::string, int> byRule;
    for (size_t i = 0; i < formulas.size(); ++i) {
        const CellRef at{int32_t(i) + 1, 2};
        const Variant ours = cases.Value(at);
        const Variant theirs = answered.SheetAt(*theirSheet).Value(at);
        if (const auto departure = departures.find(formulas[i]); departure != departures.end()) {
            if (!Agree(ours, departure->second.standard))
                differences.push_back(fmt::format("{} {}: {} where the standard gives {}", at.Text(), formulas[i],
                                                  Describe(ours), Describe(departure->second.standard)));
            continue;
        }
        if (const DepartureRule* rule = RuleFor(formulas[i], ours, theirs)) {
            ++byRule[rule->reason];
            continue;
        }
        if (!Agree(ours, theirs))
            differences.push_back(fmt::format("{} {}: {} where LibreOffice gives {}", at.Text(), formulas[i],
                                              Describe(ours), Describe(theirs)));
    }
    for (const auto& [reason, count] : byRule) std::cout << count << " cases where " << reason << "\n";

    // The workbook of the 1904 date system: every date counts from 1904-01-01, in both programs alike.
    const Workbook answered1904 = ReadXlsx(ReadBytes(folder.Path() / "out" / "dates1904.xlsx"));
    EXPECT_TRUE(answered1904.Date1904());
    Recalculate(book1904);
    const Sheet& ours1904 = book1904.SheetAt(0);
    const Sheet& theirs1904 = answered1904.SheetAt(0);
    const std::map<std::string, Variant> departures1904 = Departures1904();
    for (size_t i = 0; i < kDates1904.size(); ++i) {
        const CellRef at{int32_t(i) + 1, 2};
        if (const auto departure = departures1904.find(kDates1904[i]); departure != departures1904.end()) {
            if (!Agree(ours1904.Value(at), departure->second))
                differences.push_back(fmt::format("1904 {} {}: {} where the standard gives {} ({})", at.Text(),
                                                  kDates1904[i], Describe(ours1904.Value(at)),
                                                  Describe(departure->second), k1904));
            continue;
        }
        // Every function here is the engine's own, so that both programs agreeing on #NAME? proves nothing.
        EXPECT_NE(ours1904.Value(at), Err(cell_error::kName)) << kDates1904[i];
        if (!Agree(ours1904.Value(at), theirs1904.Value(at)))
            differences.push_back(fmt::format("1904 {} {}: {} where LibreOffice gives {}", at.Text(), kDates1904[i],
                                              Describe(ours1904.Value(at)), Describe(theirs1904.Value(at))));
    }

    std::string report;
    for (size_t i = 0; i < differences.size() && i < 3000; ++i) report += differences[i] + "\n";
    EXPECT_TRUE(differences.empty()) << differences.size() << " of " << formulas.size() + kDates1904.size()
                                     << " formulas differ:\n" << report;
}

}  // namespace
}  // namespace torvane::suite
