// The workbook document model: addresses, cells, values and formulas, sheet names, defined names and protection.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "suite/sheet/error_number.h"
#include "platform/automation/com_error.h"
#include "suite/sheet/model/cell_ref.h"
#include "suite/sheet/model/error_values.h"
#include "suite/sheet/model/sheet_error.h"
#include "suite/sheet/model/workbook.h"

namespace torvane::suite {
namespace {

using testing::ErrorNumberOf;

// Exercises the document model without files or calculation: addresses and error texts are read
// and written, single sheets are filled and cleared, and whole workbooks are given sheets and
// defined names. A refused call is checked by the number of the error it throws, and in several
// tests by looking afterwards whether the old content is still there. Cells are reached by address
// text or by row and column, both counted from 1, while sheets are counted from 0. Name edits need
// the protection lifted first, which the fixture for names does for its own workbook.
TEST(CellRefTest, ReadsAndWritesA1Addresses) {
    struct Case {
        const char* text;
        std::optional<CellRef> ref;
    } cases[] = {
        {"A1", CellRef{1, 1}},        {"b3", CellRef{3, 2}},          {"$C$10", CellRef{10, 3}},
        {"XFD1048576", CellRef{1048576, 16384}}, {"XFE1", std::nullopt}, {"A1048577", std::nullopt},
        {"A0", std::nullopt},         {"A01", std::nullopt},          {"1A", std::nullopt},
        {"", std::nullopt},           {"A", std::nullopt},            {"A1 ", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CellRef::Parse(c.text), c.ref) << c.text;
        // Writing gives capitals without dollar signs, so b3 and $C$10 would not come back as they
        // were typed and are left out of the way back.
        if (c.ref && c.text[0] != '$' && c.text[0] != 'b') {
            EXPECT_EQ(c.ref->Text(), c.text);
        }
    }
    // Column 26 is Z, so 27 is the first with two letters.
    EXPECT_EQ(ColumnName(27), "AA");
    // Parsing answers a bad address with no value, while this call throws.
    EXPECT_EQ(ErrorNumberOf([] { (void)CellRef::FromText("nowhere"); }), sheet_errc::kInvalidAddress);
}

TEST(ErrorValuesTest, CodesAndTextsBothWays) {
    const std::pair<int32_t, const char*> errors[] = {{2000, "#NULL!"}, {2007, "#DIV/0!"}, {2015, "#VALUE!"},
                                                      {2023, "#REF!"},  {2029, "#NAME?"},  {2036, "#NUM!"},
                                                      {2042, "#N/A"}};
    for (const auto& [code, text] : errors) {
        EXPECT_EQ(ErrorValueText(code), text);
        EXPECT_EQ(ErrorValueCode(text), code);
    }
    // The text is read whatever its case, but written in capitals.
    EXPECT_EQ(ErrorValueCode("#div/0!"), cell_error::kDiv0);
    // An unknown code gives an empty text, whereas an unknown text gives no code at all.
    EXPECT_EQ(ErrorValueText(13), "");
    EXPECT_EQ(ErrorValueCode("#BOGUS!"), std::nullopt);
}

TEST(SheetTest, KeepsCellsInRowOrderWhateverTheOrderOfWriting) {
    Sheet sheet("S");
    // Written out of order on purpose; the walk must go by row first and by column within a row,
    // so B1 comes before A2.
    for (const char* address : {"C2", "A2", "B1", "A1", "B2"}) sheet.SetValue(address, 1.0);
    std::vector<std::string> seen;
    sheet.ForEachCell([&](CellRef ref, const Cell&) { seen.push_back(ref.Text()); });
    EXPECT_EQ(seen, (std::vector<std::string>{"A1", "B1", "A2", "B2", "C2"}));
    // Setting an empty value removes an unformatted cell just as clearing does, and clearing a
    // cell that does not exist changes nothing: five cells less two leave three.
    sheet.SetValue("B2", Variant());
    sheet.Clear(CellRef{1, 1});
    sheet.Clear(CellRef{9, 9});
    EXPECT_EQ(sheet.CellCount(), 3u);
    EXPECT_EQ(sheet.Find(CellRef{2, 2}), nullptr);
}

TEST(SheetTest, TakesValuesInTheModelsKinds) {
    Sheet sheet("S");
    struct Case {
        // Numbers of any width and dates are kept as doubles, a date as its serial. What a cell
        // cannot hold as a number, NaN or infinity, becomes the number error, and an unknown error
        // code becomes the value error.
        Variant given;
        Variant kept;
    } cases[] = {
        {int16_t(5), 5.0},
        {int32_t(-7), -7.0},
        {Date(39599.0), 39599.0},
        {std::nan(""), Variant::Error(cell_error::kNum)},
        {HUGE_VAL, Variant::Error(cell_error::kNum)},
        {Variant::Error(12345), Variant::Error(cell_error::kValue)},
        {"text", "text"},
        {true, true},
        {Variant::Null(), Variant()},
    };
    for (const auto& c : cases) {
        // The same cell is used for each row, so a value also has to replace whatever kind was
        // there before.
        sheet.SetValue("A1", c.given);
        EXPECT_EQ(sheet.Value("A1"), c.kept) << c.given;
    }
    // Bytes have no counterpart in a cell and are refused, not turned into an error value.
    EXPECT_EQ(ErrorNumberOf([&] { sheet.SetValue("A1", Variant(Bytes{1, 2})); }), errc::kTypeMismatch);
}

TEST(SheetTest, AValueReplacesAFormulaAndRecalculationKeepsIt) {
    Sheet sheet("S");
    // The formula is given without its equals sign and read back with it; the last argument is the
    // value the cell shows until it is calculated.
    sheet.SetFormula("A1", "B1*2", 4.0);
    EXPECT_EQ(sheet.Formula(CellRef{1, 1}), "=B1*2");
    // A new cached value leaves the formula in place; setting a value, as below, drops it.
    sheet.SetCachedValue(CellRef{1, 1}, 6.0);
    EXPECT_EQ(sheet.Value("A1"), Variant(6.0));
    EXPECT_EQ(sheet.Formula(CellRef{1, 1}), "=B1*2");
    sheet.SetValue("A1", 1.0);
    EXPECT_EQ(sheet.Formula(CellRef{1, 1}), "");
    // An equals sign alone is no formula: the cell becomes a plain value cell holding 2.
    sheet.SetFormula("A1", "=", 2.0);
    EXPECT_EQ(sheet.Formula(CellRef{1, 1}), "");
    sheet.SetCachedValue(CellRef{1, 1}, 9.0);  // a value cell has no cached value to set
    EXPECT_EQ(sheet.Value("A1"), Variant(2.0));
}

// A formatted blank keeps its look: contents come and go, the format stays, and only a cell left with
// neither goes.
TEST(SheetTest, AFormattedCellKeepsItsFormatWhateverItHolds) {
    Sheet sheet("S");
    const CellRef b2{2, 2};
    // A style other than 0 is enough to make a cell exist, though its value is empty.
    sheet.SetStyle(b2, 3);
    EXPECT_EQ(sheet.CellCount(), 1u);
    EXPECT_TRUE(sheet.Value(b2).IsEmpty());
    sheet.SetValue(b2, 12.5);
    sheet.SetFormula(b2, "=1+1", 2.0);
    // Clearing takes the formula and its value but not the style, so the cell still counts.
    sheet.Clear(b2);
    EXPECT_EQ(sheet.Style(b2), 3u);
    EXPECT_EQ(sheet.CellCount(), 1u);
    sheet.SetValue(b2, Variant());
    EXPECT_EQ(sheet.CellCount(), 1u);
    // The cell is empty by now, so taking away its style leaves nothing to keep and it goes.
    sheet.SetStyle(b2, 0);
    EXPECT_EQ(sheet.CellCount(), 0u);
    sheet.SetStyle(CellRef{4, 4}, 0);
    EXPECT_EQ(sheet.CellCount(), 0u) << "a default format makes no cell";
}

TEST(SheetTest, RichTextAndArrayFormulasGoWithTheContentsTheyBelongTo) {
    Sheet sheet("S");
    const CellRef a1{1, 1};
    Font bold;
    bold.bold = true;
    // The cell's value is the text of both runs joined, so readers that know nothing of runs still
    // see the whole.
    sheet.SetRichText(a1, {{"净利润", {}}, {"（万元）", bold}});
    EXPECT_EQ(sheet.Value(a1), Variant("净利润（万元）"));
    ASSERT_NE(sheet.RichTextAt(a1), nullptr);
    // The runs describe the old text and must go with it, even though the new text equals the
    // first run.
    sheet.SetValue(a1, "净利润");
    EXPECT_EQ(sheet.RichTextAt(a1), nullptr);
    sheet.SetRichText(a1, {{"一段", {}}});
    EXPECT_EQ(sheet.RichTextAt(a1), nullptr) << "one plain run is a plain text";

    const CellRange range = *CellRange::Parse("B1:B3");
    sheet.SetArrayFormula(range, "=A1:A3*2", 4.0);
    // The area is filed under its top left cell, here B1.
    EXPECT_EQ(sheet.ArrayFormulas().at(CellRef{1, 2}), range);
    // A plain formula in that cell ends the array; an entry left behind would still claim B1:B3.
    sheet.SetFormula(CellRef{1, 2}, "=A1*2");
    EXPECT_TRUE(sheet.ArrayFormulas().empty());
}

// Texts travel into XML and on to other programs: text that is no UTF-8 is refused where it comes in, and
// the cell or name stays as it was.
TEST(SheetTest, RefusesTextThatIsNoUtf8) {
    Workbook book;
    Sheet& sheet = book.AddSheet("S");
    sheet.SetValue("A1", "before");
    // Three ways to fail: a lone byte above ASCII, a slash spelled in two bytes where one is the
    // rule, and half of a surrogate pair.
    const std::string latin1 = "caf\xE9", overlong = "\xC0\xAF", surrogate = "\xED\xA0\x80";
    for (const std::string& text : {latin1, overlong, surrogate}) {
        EXPECT_EQ(ErrorNumberOf([&] { sheet.SetValue("A1", text); }), sheet_errc::kInvalidText);
        EXPECT_EQ(ErrorNumberOf([&] { sheet.SetFormula("A1", "=\"" + text + "\""); }), sheet_errc::kInvalidText);
        EXPECT_EQ(sheet.Value("A1"), Variant("before"));
        // With protection lifted, the refusal of the name below is about its text and not about
        // protection.
        book.SetDisableNameProtect(true);
        EXPECT_EQ(ErrorNumberOf([&] { book.DefineName(NameScope::OfWorkbook(), {"Note", "=\"" + text + "\""}); }),
                  sheet_errc::kInvalidText);
        EXPECT_FALSE(IsValidSheetName(text));
    }
}

// Serial numbers of the two date systems: the 1900 system keeps its 1900-02-29, the 1904 system counts
// 1462 days less for the same day, and a time of day alone is the same fraction in both.
TEST(WorkbookTest, CountsDatesInEitherSystem) {
    const struct {
        Date date;
        bool date1904;
        double serial;
    } cases[] = {
        {Date::FromCivil(2021, 1, 1), false, 44197},   {Date::FromCivil(2021, 1, 1), true, 42735},
        {Date::FromCivil(1900, 1, 1), false, 1},       {Date::FromCivil(1900, 2, 28), false, 59},
        {Date::FromCivil(1900, 3, 1), false, 61},      {Date::FromCivil(1904, 1, 1), true, 0},
        {Date(Date::FromCivil(2024, 5, 31).Serial() + 0.5), true, 43981.5},
    };
    // Each pair is checked in both directions, with the half day of the last row kept: 43981.5 is
    // noon.
    for (const auto& c : cases) {
        EXPECT_EQ(SerialOfDate(c.date, c.date1904), c.serial) << c.serial;
        EXPECT_EQ(DateOfSerial(c.serial, c.date1904), c.date) << c.serial;
    }
    // A Date cannot hold the 29th of February 1900, so serials 60 and 61 both become the 1st of
    // March, and 60 does not survive the way there and back.
    EXPECT_EQ(DateOfSerial(60, false), Date::FromCivil(1900, 3, 1)) << "the day that never was";
    EXPECT_EQ(ErrorNumberOf([] { (void)DateOfSerial(1e9, false); }), errc::kInvalidCall);
}

TEST(WorkbookTest, RefusesSheetNamesTheCurrentFormCannotHold) {
    Workbook book;
    book.AddSheet("报表");
    book.AddSheet("Report");
    // Besides the forbidden characters the list has an empty name, one of 32 characters and two
    // already taken; REPORT clashes with Report because case does not count.
    for (const std::string& name : std::vector<std::string>{"", "a:b", "a/b", "a\\b", "a?b", "a*b", "[a]", "'quoted'", "tab\tname",
                                   std::string(32, 'x'), "报表", "REPORT"})
        EXPECT_EQ(ErrorNumberOf([&] { book.AddSheet(name); }), sheet_errc::kInvalidName) << name;
    EXPECT_NO_THROW(book.AddSheet(std::string(31, 'x')));
    // An apostrophe inside a name is fine; the refused one has them at its ends.
    EXPECT_NO_THROW(book.AddSheet("O'Brien"));
    EXPECT_EQ(book.FindSheet("report"), 1u);
    // Two sheets from the start and two accepted since: the refused names left no sheet behind.
    EXPECT_EQ(book.SheetCount(), 4u);
}

// Gives each test a workbook with sheets 0 and 1 and its name protection lifted, because a new
// workbook refuses to have names defined.
class WorkbookNamesTest : public ::testing::Test {
protected:
    WorkbookNamesTest() {
        book.AddSheet("One");
        book.AddSheet("Two");
        book.SetDisableNameProtect(true);
    }
    Workbook book;
};

TEST_F(WorkbookNamesTest, ANewWorkbookProtectsItsNames) {
    Workbook fresh;
    EXPECT_FALSE(fresh.DisableNameProtect());
    EXPECT_EQ(ErrorNumberOf([&] { fresh.DefineName({}, {"x", "=1"}); }), sheet_errc::kNamesProtected);
}

TEST_F(WorkbookNamesTest, ProtectionRefusesSettingAndAddingButNotReading) {
    // The name has to be defined before protection is switched on again, or there would be nothing
    // to read.
    book.DefineName({}, {"__RptType__", "=\"ENCODE_I8\"", true});
    book.SetDisableNameProtect(false);
    EXPECT_EQ(ErrorNumberOf([&] { book.SetNameValue({}, "__RptType__", "=1"); }), sheet_errc::kNamesProtected);
    EXPECT_EQ(ErrorNumberOf([&] { book.DefineName({}, {"other", "=1"}); }), sheet_errc::kNamesProtected);
    // Reading still works under protection and ignores case.
    EXPECT_EQ(book.Names().Find("__rpttype__")->value, "=\"ENCODE_I8\"");
    EXPECT_EQ(book.Names().Count(), 1u);
}

TEST_F(WorkbookNamesTest, ReplacingANameKeepsOneOfItInItsPlace) {
    book.DefineName({}, {"First", "=1"});
    book.DefineName({}, {"Second", "=2"});
    // Same name in another case, so it replaces the first entry at index 0 and brings its own
    // spelling, while Second stays at index 1.
    book.DefineName({}, {"FIRST", "=3", true, "note"});
    book.SetNameValue({}, "second", "=4");
    ASSERT_EQ(book.Names().Count(), 2u);
    EXPECT_EQ(book.Names().At(0), (DefinedName{"FIRST", "=3", true, "note"}));
    EXPECT_EQ(book.Names().At(1).value, "=4");
    // Setting a value changes an existing name and does not create one.
    EXPECT_EQ(ErrorNumberOf([&] { book.SetNameValue({}, "Third", "=1"); }), sheet_errc::kNoSuchName);
}

TEST_F(WorkbookNamesTest, SheetNamesAreTheirSheetsAlone) {
    book.DefineName({}, {"Rate", "=1"});
    book.DefineName(NameScope::OfSheet(1), {"Rate", "=2"});
    // The workbook's name is not listed among a sheet's own, yet the next line finds it from that
    // sheet.
    EXPECT_EQ(book.Names(NameScope::OfSheet(0)).Count(), 0u);
    EXPECT_EQ(book.ResolveName(0, "rate")->value, "=1");
    // A sheet's own name goes before the workbook's of the same spelling.
    EXPECT_EQ(book.ResolveName(1, "rate")->value, "=2");
    // Setting does not fall back as resolving does: sheet 0 has no Rate of its own, and the
    // workbook's must not change unnoticed.
    EXPECT_EQ(ErrorNumberOf([&] { book.SetNameValue(NameScope::OfSheet(0), "Rate", "=3"); }),
              sheet_errc::kNoSuchName);
    // The fixture has sheets 0 and 1, so 2 is one past the end.
    EXPECT_EQ(ErrorNumberOf([&] { book.DefineName(NameScope::OfSheet(2), {"Rate", "=3"}); }),
              errc::kSubscriptOutOfRange);
}

TEST_F(WorkbookNamesTest, APlainTextValueBecomesATextConstant) {
    book.DefineName({}, {"Plain", "say \"hi\""});
    // Text without an equals sign is wrapped in quotes behind one, and each quote inside is
    // doubled.
    EXPECT_EQ(book.Names().Find("Plain")->value, "=\"say \"\"hi\"\"\"");
    book.DefineName({}, {"Empty", ""});
    EXPECT_EQ(book.Names().Find("Empty")->value, "=\"\"");
    // An empty formula would not survive the current form, which keeps formulas without the equals sign.
    EXPECT_EQ(ErrorNumberOf([&] { book.DefineName({}, {"Nothing", "="}); }), sheet_errc::kInvalidName);
    EXPECT_EQ(ErrorNumberOf([&] { book.SetNameValue({}, "Plain", "="); }), sheet_errc::kInvalidName);
}

TEST_F(WorkbookNamesTest, RefusesNamesThatAreNoNames) {
    // Anything readable as a cell address in either notation is refused, such as xfd1, R1C1 or a
    // lone r, since a formula could not tell it from a reference.
    for (const char* name : {"", "B3", "xfd1", "R1C1", "r", "C", "1abc", "has space", "a-b", ".dot"})
        EXPECT_EQ(ErrorNumberOf([&] { book.DefineName({}, {name, "=1"}); }), sheet_errc::kInvalidName) << name;
    // XFE1 is allowed because XFD is the last column, so it is no address; A1B has a letter after
    // the row and is none either.
    for (const char* name : {"__RptType__", "_xlnm.Print_Area", "收入合计", "\\back", "A1B", "XFE1", "Rate2.x?"})
        EXPECT_NO_THROW(book.DefineName({}, {name, "=1"})) << name;
}

}  // namespace
}  // namespace torvane::suite
