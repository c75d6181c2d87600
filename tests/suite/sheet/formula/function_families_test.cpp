// The families of functions against LibreOffice's answers, kept beside the test: each family has a file of
// cases under families/, a formula a line with the answer LibreOffice gives it, so that the engine is
// checked where LibreOffice is absent. Where the engine follows the standard against LibreOffice, the line
// goes on with the standard's answer and the reason. With LibreOffice installed, a second test recalculates
// every case in LibreOffice and checks the kept answers against it; TORVANE_WRITE_GOLDEN=1 writes its
// answers into the files instead (a new case is a line with its formula alone).
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "suite/sheet/formula/recalculation.h"
#include "suite/sheet/model/error_values.h"
#include "suite/sheet/xlsx/xlsx_reader.h"
#include "suite/sheet/xlsx/xlsx_writer.h"
#include "support/libreoffice.h"

namespace torvane::suite {
namespace {

namespace fs = std::filesystem;

const char* const kFamilies[] = {"math",       "subtotal", "trigonometry", "statistics", "distributions",
                                 "logic",      "lookup",   "text",         "date",       "finance",
                                 "securities", "database", "engineering"};

fs::path FamilyFile(const std::string& family) {
    return fs::path(TORVANE_SOURCE_DIR) / "tests/suite/sheet/formula/families" / (family + ".cases");
}

struct Case {
    std::string formula;
    std::string libreOffice;  // the answer as written in the file; empty until LibreOffice gave one
    std::string standard, reason;
};

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
        parts.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    parts.push_back(line.substr(start));
    return parts;
}

std::vector<Case> ReadCases(const std::string& family) {
    std::ifstream in(FamilyFile(family));
    std::vector<Case> cases;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.front() == '#') continue;
        const auto parts = SplitTabs(line);
        Case c{parts[0], parts.size() > 1 ? parts[1] : "", parts.size() > 2 ? parts[2] : "",
               parts.size() > 3 ? parts[3] : ""};
        cases.push_back(std::move(c));
    }
    return cases;
}

std::string Written(const Variant& value) {
    switch (value.Type()) {
        case VarType::Double: return fmt::format("{:.17g}", value.DoubleValue());
        case VarType::String: {
            std::string text = "\"";
            // Control characters written out, so that the files stay text.
            for (char c : value.StringValue()) {
                if (c == '\t')
                    text += "\\t";
                else if (c == '\n')
                    text += "\\n";
                else if (static_cast<unsigned char>(c) < 0x20)
                    text += fmt::format("\\x{:02X}", static_cast<unsigned char>(c));
                else
                    text += c;
            }
            return text + "\"";
        }
        case VarType::Boolean: return value.BoolValue() ? "TRUE" : "FALSE";
        case VarType::Error: return std::string(ErrorValueText(value.ErrorCode()));
        default: return "(empty)";
    }
}

// Whether the engine's value is the written answer: numbers to a relative 1e-9 (an absolute 1e-12 about
// zero), the rest exactly.
bool Agrees(const Variant& ours, const std::string& answer) {
    if (ours.Type() == VarType::Double && !answer.empty() && answer.front() != '"' && answer.front() != '#' &&
        answer != "TRUE" && answer != "FALSE" && answer != "(empty)") {
        const double theirs = std::strtod(answer.c_str(), nullptr), a = ours.DoubleValue();
        return a == theirs || std::fabs(a - theirs) <= 1e-9 * std::max(std::fabs(a), std::fabs(theirs)) ||
               std::fabs(a - theirs) <= 1e-12;
    }
    return Written(ours) == answer;
}

// The cells the cases read; each column has a purpose, so that a case names what it reads.
Workbook DataBook() {
    Workbook book;
    Sheet& data = book.AddSheet("Data");
    auto column = [&](const char* letter, const std::vector<Variant>& values) {
        for (size_t i = 0; i < values.size(); ++i)
            if (!values[i].IsEmpty()) data.SetValue(fmt::format("{}{}", letter, i + 1), values[i]);
    };
    const Variant empty;
    column("A", {10.0, -3.5, 0.0, 2.5, 7.0, 45413.0, empty, 1e-300, -1.0, 100.0, 3.0, 2.5});  // numbers, one empty
    column("B", {5.0, "abc", empty, "7", -2.0, "中文", 0.5, true, 12.5, "ABC", 0.0, "a"});    // mixed kinds
    column("C", {1.0, Variant::Error(cell_error::kDiv0), 3.0, Variant::Error(cell_error::kNA), 5.0, 2.0});
    column("D", {1.0, 2.0, 3.0, 5.0, 8.0, 13.0, 21.0, 34.0, 55.0, 89.0});  // sorted numbers
    column("E", {"apple", "banana", "cherry", "date", "fig", "grape", "kiwi", "lemon", "mango", "melon"});
    column("F", {10.0, 20.0, 30.0, 40.0, 50.0, 60.0, 70.0, 80.0, 90.0, 100.0});
    column("G", {"b", "a", "中", "c", "a", "b", "d", "中", "e", "A"});    // keys
    column("H", {45292.0, 45323.0, 45351.0, 45413.0, 45657.0, 45658.0});  // dates of 2024
    column("I", {-1000.0, 300.0, 400.0, 500.0, 200.0});                   // cash flows
    column("J", {45292.0, 45350.0, 45474.0, 45580.0, 45700.0});           // and their dates
    column("K", {1.0, 2.0, 3.0, empty, 4.0});
    data.SetFormula("K4", "=SUBTOTAL(9,K1:K3)");
    column("L", {2.0, 1.0, 4.0});  // L1:M2 a matrix, L1:M3 one of three rows
    column("M", {1.0, 3.0, 2.0});
    column("N", {"  a\tb ", "x\x01y", "", "Total", "12"});  // texts
    // A table with headings for the database functions, and areas of criteria beside it.
    column("P", {"Name", "apple", "pear", "plum", "kiwi", "fig", "lime"});
    column("Q", {"Region", "East", "West", "East", "North", "West", "East"});
    column("R", {"Sales", 100.0, 250.0, 75.0, 300.0, 50.0, 125.0});
    column("S", {"Units", 10.0, 5.0, 8.0, "n/a", 2.0, 12.0});
    column("U", {"Region", "East", empty, "Region", "East", "West"});
    column("V", {"Region", "East", empty, "Sales", ">=100"});
    column("W", {"Sales", ">80"});
    column("X", {"Name", "p*", empty, "Name", "kiwi"});
    return book;
}

// A workbook of the data and one sheet of the family's cases, in column B from row 1.
Workbook CasesBook(const std::vector<Case>& cases) {
    Workbook book = DataBook();
    Sheet& sheet = book.AddSheet("Cases");
    for (size_t i = 0; i < cases.size(); ++i) sheet.SetFormula(CellRef{int32_t(i) + 1, 2}, "=" + cases[i].formula);
    return book;
}

class FunctionFamilyTest : public ::testing::TestWithParam<const char*> {};

TEST_P(FunctionFamilyTest, GivesLibreOfficesAnswersOrTheStandards) {
    const std::vector<Case> cases = ReadCases(GetParam());
    ASSERT_FALSE(cases.empty()) << FamilyFile(GetParam());
    Workbook book = CasesBook(cases);
    Recalculate(book);
    const Sheet& sheet = book.SheetAt(1);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Variant ours = sheet.Value(CellRef{int32_t(i) + 1, 2});
        ASSERT_FALSE(c.libreOffice.empty()) << c.formula << " has no answer yet: run with TORVANE_WRITE_GOLDEN=1";
        const std::string& expected = c.standard.empty() ? c.libreOffice : c.standard;
        EXPECT_TRUE(Agrees(ours, expected))
            << c.formula << ": " << Written(ours) << " where " << (c.standard.empty() ? "LibreOffice" : "the standard")
            << " gives " << expected;
        // A function of the family that the engine lacks would agree with LibreOffice's #NAME? unseen.
        EXPECT_NE(ours, Variant::Error(cell_error::kName)) << c.formula;
    }
}

INSTANTIATE_TEST_SUITE_P(Families, FunctionFamilyTest, ::testing::ValuesIn(kFamilies),
                         [](const auto& info) { return std::string(info.param); });

Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(FunctionFamilyGoldenTest, KeptAnswersAreLibreOfficesOwn) {
    if (!torvane::testing::LibreOfficeInstalled())
        GTEST_SKIP() << "LibreOffice is not installed (Debian package libreoffice-calc); the kept answers "
                        "are not checked against it";
    const bool write = std::getenv("TORVANE_WRITE_GOLDEN") && std::string(std::getenv("TORVANE_WRITE_GOLDEN")) == "1";
    torvane::testing::ScratchFolder folder;
    std::vector<fs::path> written;
    std::vector<std::vector<Case>> families;
    for (const char* family : kFamilies) {
        families.push_back(ReadCases(family));
        written.push_back(folder.Path() / (std::string(family) + ".xlsx"));
        WriteFile(written.back(), WriteXlsx(CasesBook(families.back())));
    }
    ASSERT_EQ(torvane::testing::RecalculateWithLibreOffice(written, folder.Path() / "out", folder.Path() / "profile"),
              "");
    for (size_t f = 0; f < families.size(); ++f) {
        const Workbook answered = ReadXlsx(ReadBytes(folder.Path() / "out" / written[f].filename()));
        const auto sheet = answered.FindSheet("Cases");
        ASSERT_TRUE(sheet);
        for (size_t i = 0; i < families[f].size(); ++i) {
            Case& c = families[f][i];
            const Variant theirs = answered.SheetAt(*sheet).Value(CellRef{int32_t(i) + 1, 2});
            if (!write) {
                EXPECT_TRUE(Agrees(theirs, c.libreOffice))
                    << kFamilies[f] << ": " << c.formula << " kept as " << c.libreOffice << ", LibreOffice gives "
                    << Written(theirs);
                continue;
            }
            c.libreOffice = Written(theirs);
        }
        if (write) {
            // Each line of a case gets its answer; comments and blank lines stay where they are.
            std::ifstream in(FamilyFile(kFamilies[f]));
            std::string text;
            size_t next = 0;
            for (std::string line; std::getline(in, line);) {
                if (line.empty() || line.front() == '#') {
                    text += line + "\n";
                    continue;
                }
                const Case& c = families[f][next++];
                text += c.formula + "\t" + c.libreOffice;
                if (!c.standard.empty()) text += "\t" + c.standard + "\t" + c.reason;
                text += "\n";
            }
            in.close();
            std::ofstream(FamilyFile(kFamilies[f])) << text;
        }
    }
}

}  // namespace
}  // namespace torvane::suite
