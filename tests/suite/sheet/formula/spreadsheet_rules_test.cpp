// The rules of a spreadsheet that lie across functions: numbers equal to 15 significant digits, the order of
// texts, the reference operators, left-out arguments, lookups of empty cells, wildcards, dates written in
// English, and formulas that fill areas with arrays. LibreOffice's answers are kept in
// spreadsheet_rules.golden beside this file, so that the test runs where LibreOffice is absent; with
// TORVANE_REFRESH_GOLDEN=1 in the environment and LibreOffice installed, the test asks LibreOffice anew and
// rewrites the file. Where LibreOffice departs from the current form's standard, the engine follows the
// standard: those cases are listed with the standard's answer and the reason.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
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

Workbook DataBook() {
    Workbook book;
    Sheet& data = book.AddSheet("Data");
    auto column = [&](const char* letter, const std::vector<Variant>& values) {
        for (size_t i = 0; i < values.size(); ++i)
            if (!values[i].IsEmpty()) data.SetValue(fmt::format("{}{}", letter, i + 1), values[i]);
    };
    column("A", {1.0, 2.0, 3.0});
    column("B", {10.0, 20.0, 30.0});
    column("C", {0.1, 0.2, 0.3, 0.30000000000000004});
    column("E", {0.0, 50.0, 100.0});  // a sorted lookup table; G1 stays empty
    column("F", {"Low", "Mid", "High"});
    column("H", {"ää", "ZZ", "~Other", "apple", "Äpfel", "zebra", "中文", "日本", "abc", "ABC"});
    column("J", {"a~", "ab", "a~b", "a"});
    column("K", {"Apfel", "äpfel", "Banane", "Birne", "Zitrone"});  // sorted as LibreOffice sorts
    return book;
}

struct Case {
    std::string formula;
    int32_t rows = 1, columns = 1;  // the area of an array formula
    bool array = false;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const char* formula : {
             // Numbers compare to 15 significant digits.
             "0.1+0.2=0.3", "Data!C1+Data!C2=Data!C3", "SUM(Data!C1:C2)=Data!C3", "0.1+0.2<>0.3", "0.1+0.2>0.3",
             "0.1+0.2<=0.3", "Data!C4=Data!C3", "1=1.0000000000001", "1=1.000000000000001", "1E-20=0",
             "-0.1-0.2=-0.3", "COUNTIF(Data!C1:C4,0.3)", "COUNTIF(Data!C1:C4,\">=0.3\")", "COUNTIF(Data!C1:C4,\"<0.3\")",
             "MATCH(0.1+0.2,Data!C1:C3,0)", "IF(0.1*3=0.3,1,2)", "SUMIF(Data!C1:C4,0.3)",
             // Texts compare as LibreOffice orders them.
             "\"ää\">\"ZZ\"", "\"a\"<\"B\"", "\"~Other\"<\"C\"", "COUNTIF(Data!H1:H10,\">C\")", "\"Äpfel\"<\"apple\"",
             "\"abc\"=\"ABC\"", "\"ä\"=\"a\"", "\"中文\">\"日本\"", "\"a1\"<\"a10\"", "\"-a\"<\"a\"", "\"_\"<\"a\"",
             "\"1\"<\"a\"", "\"a\"<\"ä\"", "\"ä\"<\"b\"", "COUNTIF(Data!H1:H10,\"<b\")", "MATCH(\"Bz\",Data!K1:K5)",
             "MATCH(\"äpfel\",Data!K1:K5,0)", "LOOKUP(\"c\",Data!K1:K5)", "MAX(IF(Data!H1:H10>\"b\",1,0))",
             "\"Ä\"=\"ä\"", "\"ß\"=\"ss\"", "\"ab\"=\"a\u00ADb\"", "COUNTIF(Data!H1:H10,\"abc\")",
             // The reference operators.
             "SUM(Data!A1:B3 Data!B2:B3)", "Data!A1:B3 Data!B2", "Data!A1:A3 Data!B1:B3", "SUM((Data!A1:A3,Data!B1))",
             "COUNT((Data!A1:A3,Data!B1:B3))", "MAX((Data!A1,Data!B3))", "SUM((Data!A1:A3,Data!B1:B3) Data!A2:B2)",
             // An empty cell looked up.
             "VLOOKUP(Data!G1,Data!E1:F3,2)", "VLOOKUP(Data!G1,Data!E1:F3,2,FALSE)", "MATCH(Data!G1,Data!E1:E3)",
             "MATCH(Data!G1,Data!E1:E3,0)", "LOOKUP(Data!G1,Data!E1:E3,Data!F1:F3)", "HLOOKUP(Data!G1,{0,1;2,3},2)",
             "VLOOKUP(0,Data!E1:F3,2)",
             // Arguments left out.
             "AVERAGE(1,)", "MEDIAN(,)", "COUNT(1,)", "COUNTA(1,)", "SUM(1,)", "MAX(,)", "MIN(2,)", "AVERAGE(,)",
             "PRODUCT(2,)", "MEDIAN(1,3,)", "MAX(-1,)",
             // Wildcards and a ~ at their end.
             "COUNTIF(Data!J1:J4,\"a~\")", "COUNTIF(Data!J1:J4,\"a~*\")", "COUNTIF(Data!J1:J4,\"a*~\")",
             "MATCH(\"a~\",Data!J1:J4,0)", "SEARCH(\"a~\",\"xa~\")", "COUNTIF(Data!J1:J4,\"~\")",
             "VLOOKUP(\"a~\",Data!J1:J4,1,FALSE)",
             // Dates written out.
             "DATEVALUE(\"17-May-2024\")", "DATEVALUE(\"5/17/2024\")", "DATEVALUE(\"May 17, 2024\")",
             "DATEVALUE(\"17 May 2024\")", "DATEVALUE(\"2024年5月17日\")", "DATEVALUE(\"2024-05-17\")",
             "DATEVALUE(\"17-May-24\")", "DATEVALUE(\"31-Feb-2024\")", "DATEVALUE(\"13/17/2024\")",
             "DATEVALUE(\"5/17/24\")", "DATEVALUE(\"December 1, 1999\")", "DATEVALUE(\"1-jan-2000\")",
             "DATEVALUE(\"17-May-2024 13:30\")", "\"17-May-2024\"+0", "DATEVALUE(\"17-Mai-2024\")",
             // Array formulas in a cell of their own, where no area is written: one value from the area.
             "SUM(Data!A1:A3*Data!B1:B3)",
         })
        cases.push_back({formula});
    // Array formulas.
    const std::vector<Case> arrays = {
        {"SUM(Data!A1:A3*Data!B1:B3)", 1, 1, true},
        {"SUM(IF(Data!A1:A3>1,Data!B1:B3))", 1, 1, true},
        {"Data!A1:A3*2", 3, 1, true},
        {"Data!A1:A3*2", 4, 2, true},
        {"{1,2;3,4}*10", 2, 2, true},
        {"Data!A1:A3+{1,2}", 3, 2, true},
        {"MAX(IF(Data!H1:H10<>\"\",LEN(Data!H1:H10)))", 1, 1, true},
        {"ROW(Data!A1:A3)", 3, 1, true},
        {"IFERROR(1/(Data!A1:A3-2),\"x\")", 3, 1, true},
        {"AND(Data!A1:A3>0)", 1, 1, true},
        {"MATCH(TRUE,Data!A1:A3>1,0)", 1, 1, true},
        {"SUM(LEN(Data!H1:H3))", 1, 1, true},
        {"Data!A1:A3=Data!B1:B3/10", 3, 1, true},
        {"INDEX(Data!A1:A3*10,2)", 1, 1, true},
        {"Data!A1:A3&\"-\"&Data!F1:F3", 3, 1, true},
        {"SUM(Data!A1:A3*Data!B1:B3)", 2, 1, true},
        {"-Data!A1:A3", 3, 1, true},
        {"COUNT(IF(Data!A1:A3>1,1,\"\"))", 1, 1, true},
        {"SUM(IF(Data!H1:H10=\"abc\",1,0))", 1, 1, true},
        {"AVERAGE(IF(Data!B1:B3>10,Data!B1:B3))", 1, 1, true},
    };
    cases.insert(cases.end(), arrays.begin(), arrays.end());
    return cases;
}

// Where LibreOffice departs from the standard: the standard's answer, by the cell's key.
struct Departure {
    Variant standard;
    const char* reason;
};
std::map<std::string, Departure> Departures() {
    const char* const booleans =
        "LibreOffice keeps TRUE and FALSE as the numbers 1 and 0; the standard has Booleans of their own";
    return {
        {"Data!A1:A3 Data!B1:B3@0,0",
         {Err(cell_error::kNull), "the standard gives #NULL! for areas that share no cell, LibreOffice #REF!"}},
        {"HLOOKUP(Data!G1,{0,1;2,3},2)@0,0",
         {Err(cell_error::kNA), "an empty cell looked up matches nothing, in an array as in an area; LibreOffice "
                                "takes it for a text there, which sorts after the numbers"}},
        {"DATEVALUE(\"2024年5月17日\")@0,0",
         {Variant(45429.0), "dates are read in both languages of the workbooks, whatever the locale; LibreOffice's "
                            "English locale reads no Chinese date"}},
        {"{}Data!A1:A3=Data!B1:B3/10@0,0", {Variant(true), booleans}},
        {"{}Data!A1:A3=Data!B1:B3/10@1,0", {Variant(true), booleans}},
        {"{}Data!A1:A3=Data!B1:B3/10@2,0", {Variant(true), booleans}},
    };
}

// Where the cases go on the sheet Cases: one below the other in column B, an array formula over its area.
struct Placed {
    Case what;
    CellRef at;
};
std::vector<Placed> Place(const std::vector<Case>& cases) {
    std::vector<Placed> placed;
    int32_t row = 5;  // below the rows that the data's areas share, so that no area gives one of its cells
    for (const Case& one : cases) {
        placed.push_back({one, CellRef{row, 2}});
        row += one.rows + 1;
    }
    return placed;
}

std::string Key(const Placed& placed, int32_t row, int32_t column) {
    return fmt::format("{}{}@{},{}", placed.what.array ? "{}" : "", placed.what.formula, row, column);
}

std::string Describe(const Variant& value) {
    switch (value.Type()) {
        case VarType::Double: return ShortestNumberText(value.DoubleValue());
        case VarType::String: return "\"" + value.StringValue() + "\"";
        case VarType::Boolean: return value.BoolValue() ? "TRUE" : "FALSE";
        case VarType::Error: return std::string(ErrorValueText(value.ErrorCode()));
        default: return "(empty)";
    }
}

Variant Undescribe(const std::string& text) {
    if (text.starts_with('"')) return Variant(text.substr(1, text.size() - 2));
    if (text == "TRUE" || text == "FALSE") return Variant(text == "TRUE");
    if (const auto code = ErrorValueCode(text)) return Err(*code);
    if (const auto number = ParseNumberText(text)) return Variant(*number);
    return {};
}

bool Agree(const Variant& ours, const Variant& theirs) {
    if (ours.Type() == VarType::Double && theirs.Type() == VarType::Double) {
        const double a = ours.DoubleValue(), b = theirs.DoubleValue();
        return a == b || std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b));
    }
    return ours == theirs;
}

Workbook CasesBook(const std::vector<Placed>& placed) {
    Workbook book = DataBook();
    Sheet& sheet = book.AddSheet("Cases");
    for (const Placed& one : placed) {
        if (one.what.array)
            sheet.SetArrayFormula(CellRange{one.at, CellRef{one.at.row + one.what.rows - 1, one.at.column + one.what.columns - 1}},
                                  "=" + one.what.formula);
        else
            sheet.SetFormula(one.at, "=" + one.what.formula);
    }
    return book;
}

const fs::path kGolden = fs::path(TORVANE_SOURCE_DIR) / "tests/suite/sheet/formula/spreadsheet_rules.golden";

// Each line: the key, a tab and the answer; a key is the formula ({} before an array formula's) with the
// place in its area.
std::map<std::string, Variant> ReadGolden() {
    std::map<std::string, Variant> golden;
    std::ifstream in(kGolden);
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.rfind('\t');
        if (tab != std::string::npos) golden[line.substr(0, tab)] = Undescribe(line.substr(tab + 1));
    }
    return golden;
}

void RefreshGolden(const std::vector<Placed>& placed) {
    torvane::testing::ScratchFolder folder;
    const fs::path written = folder.Path() / "rules.xlsx";
    const Bytes bytes = WriteXlsx(CasesBook(placed));
    std::ofstream(written, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_EQ(torvane::testing::RecalculateWithLibreOffice({written}, folder.Path() / "out", folder.Path() / "profile"), "");
    std::ifstream in(folder.Path() / "out" / "rules.xlsx", std::ios::binary);
    const Workbook answered = ReadXlsx(Bytes(std::istreambuf_iterator<char>(in), {}));
    const Sheet& sheet = answered.SheetAt(*answered.FindSheet("Cases"));
    std::ofstream out(kGolden);
    for (const Placed& one : placed)
        for (int32_t row = 0; row < one.what.rows; ++row)
            for (int32_t column = 0; column < one.what.columns; ++column)
                out << Key(one, row, column) << '\t'
                    << Describe(sheet.Value(CellRef{one.at.row + row, one.at.column + column})) << '\n';
}

TEST(SpreadsheetRulesTest, TheEngineGivesLibreOfficesAnswers) {
    const std::vector<Placed> placed = Place(Cases());
    if (const char* refresh = std::getenv("TORVANE_REFRESH_GOLDEN"); refresh && std::string(refresh) == "1") {
        if (!torvane::testing::LibreOfficeInstalled()) GTEST_SKIP() << "LibreOffice is not installed";
        RefreshGolden(placed);
    }
    const std::map<std::string, Variant> golden = ReadGolden();
    const std::map<std::string, Departure> departures = Departures();
    Workbook book = CasesBook(placed);
    Recalculate(book);
    const Sheet& sheet = book.SheetAt(*book.FindSheet("Cases"));
    std::vector<std::string> differences;
    for (const Placed& one : placed)
        for (int32_t row = 0; row < one.what.rows; ++row)
            for (int32_t column = 0; column < one.what.columns; ++column) {
                const std::string key = Key(one, row, column);
                const Variant ours = sheet.Value(CellRef{one.at.row + row, one.at.column + column});
                if (const auto departure = departures.find(key); departure != departures.end()) {
                    if (!Agree(ours, departure->second.standard))
                        differences.push_back(fmt::format("{}: {} where the standard gives {}", key, Describe(ours),
                                                          Describe(departure->second.standard)));
                    continue;
                }
                const auto theirs = golden.find(key);
                if (theirs == golden.end()) {
                    differences.push_back(key + ": no answer of LibreOffice kept");
                    continue;
                }
                if (!Agree(ours, theirs->second))
                    differences.push_back(fmt::format("{}: {} where LibreOffice gives {}", key, Describe(ours),
                                                      Describe(theirs->second)));
            }
    std::string report;
    for (const std::string& difference : differences) report += difference + "\n";
    EXPECT_TRUE(differences.empty()) << differences.size() << " answers differ:\n" << report;
}

}  // namespace
}  // namespace torvane::suite
