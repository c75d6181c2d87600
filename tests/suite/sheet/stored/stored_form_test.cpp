// The stored form: round trips to the same bytes, its checksum, and every truncation or damage refused.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <string>

#include <fmt/format.h>

#include "platform/automation/com_error.h"
#include "suite/admin/demo_suite.h"
#include "suite/sheet/formula/content_limits.h"
#include "suite/sheet/sample_workbook.h"
#include "suite/sheet/stored/checksum.h"
#include "suite/sheet/model/sheet_error.h"
#include "suite/sheet/stored/stored_form.h"
#include "support/content_refusal.h"

namespace torvane::suite {
namespace {

using testing::DesignedWorkbook;
using testing::SampleWorkbook;

std::string RefusalOf(const Bytes& content) { return RefusalOf(ReadStoredForm, content); }

// Recomputes the checksum after a test changed the payload, so that the structural checks are reached.
void Reseal(Bytes& content) {
    const uint32_t crc = Crc32c(std::span(content).first(content.size() - 4));
    for (int i = 0; i < 4; ++i) content[content.size() - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
}

TEST(StoredFormTest, ChecksumIsCrc32c) {
    const std::string check = "123456789";
    EXPECT_EQ(Crc32c(std::span(reinterpret_cast<const uint8_t*>(check.data()), check.size())), 0xE3069283u);
}

TEST(StoredFormTest, GivesBackTheSameWorkbookAndTheSameBytes) {
    for (const Workbook& book : {SampleWorkbook(), DesignedWorkbook()}) {
        const Bytes stored = WriteStoredForm(book);
        const Workbook read = ReadStoredForm(stored);
        EXPECT_TRUE(read == book);
        EXPECT_EQ(WriteStoredForm(read), stored);
        EXPECT_FALSE(read.DisableNameProtect());
    }
}

TEST(StoredFormTest, ReadsWhatTheFirstVersionStored) {
    const auto fixture = std::filesystem::path(TORVANE_SOURCE_DIR) / "tests/suite/sheet/stored/fixtures/sample_v1.tvwb";
    std::ifstream in(fixture, std::ios::binary);
    const Bytes stored(std::istreambuf_iterator<char>(in), {});
    ASSERT_EQ(stored.at(4), 1) << "the fixture is of version 1";
    const Workbook read = ReadStoredForm(stored);
    EXPECT_TRUE(read == SampleWorkbook());
    EXPECT_EQ(read.Formats().Count(), 1u) << "the first version knew no formats; the default one stands";
}

TEST(StoredFormTest, ReadsWhatTheSecondVersionStored) {
    const auto fixture = std::filesystem::path(TORVANE_SOURCE_DIR) / "tests/suite/sheet/stored/fixtures/demo_m01_v2.tvwb";
    std::ifstream in(fixture, std::ios::binary);
    const Bytes stored(std::istreambuf_iterator<char>(in), {});
    ASSERT_EQ(stored.at(4), 2) << "the fixture is of version 2";
    const Workbook read = ReadStoredForm(stored);
    EXPECT_TRUE(read == admin::DemoTemplate("M01"));
}

// Rows of many cells, more in all than a workbook may hold: refused by the counts, before the cells are made.
TEST(StoredFormTest, RefusesMoreCellsThanAWorkbookMayHold) {
    Workbook book;
    Sheet& sheet = book.AddSheet("S");
    const uint64_t columns = 1000;
    for (int32_t row = 1; static_cast<uint64_t>(row - 1) * columns <= MaxWorkbookCells(); ++row) {
        std::vector<Cell> cells;
        for (uint64_t column = 1; column <= columns; ++column) cells.push_back({static_cast<int32_t>(column), 0, Variant(1.0), {}});
        sheet.AppendRow(row, std::move(cells));
    }
    EXPECT_EQ(RefusalOf(WriteStoredForm(book)), fmt::format("工作簿的单元格超过了 {} 个的限制，没有读取。", MaxWorkbookCells()));
}

// A workbook whose design points where nothing is stores as it stands, and is refused when it is read:
// the stored form never hands on what the current form would then have to repair.
TEST(StoredFormTest, RefusesADesignThatPointsNowhere) {
    const struct {
        const char* why;
        std::function<void(Workbook&)> spoil;
    } cases[] = {
        {"a cell format that the workbook does not have", [](Workbook& book) { book.SheetAt(0).SetStyle(CellRef{1, 1}, 99); }},
        {"columns out of order or of no format",
         [](Workbook& book) { book.SheetAt(0).Design().columns.push_back(ColumnRange{2, 1, {}, {}, {}, {}, {}, {}, {}, {}}); }},
        {"a row of no format", [](Workbook& book) { book.SheetAt(0).Design().rows[3].style = 42; }},
        {"a rule of no differential format",
         [](Workbook& book) { book.SheetAt(0).Design().conditionalFormats[0].rules[0].differentialFormat = 7; }},
        {"a format of no named style", [](Workbook& book) {
             CellFormat format = book.Formats().At(0);
             format.namedStyle = 5;
             (void)book.Formats().Add(format);
         }},
        {"a relationship to no kept part",
         [](Workbook& book) { book.SheetAt(0).Design().keptRelationships[0].target = "xl/drawings/drawing9.xml"; }},
        {"kept XML out of order", [](Workbook& book) { book.Design().kept.workbookXml.elements.push_back({1, "<fileVersion/>"}); }},
        {"merged ranges that overlap",
         [](Workbook& book) { book.SheetAt(0).Design().merges.push_back(*CellRange::Parse("B1:C1")); }},
        {"a kept part without a sound name of its own",
         [](Workbook& book) { book.Design().kept.parts.push_back(book.Design().kept.parts.front()); }},
    };
    for (const auto& c : cases) {
        Workbook book = DesignedWorkbook();
        c.spoil(book);
        EXPECT_EQ(RefusalOf(WriteStoredForm(book)), std::string("工作簿内容已损坏，无法读取（") + c.why + "）。");
    }
}

TEST(StoredFormTest, KeepsTheSignOfZeroAndLargeWholeNumbers) {
    const Workbook read = ReadStoredForm(WriteStoredForm(SampleWorkbook()));
    const Sheet& sheet = read.SheetAt(0);
    EXPECT_TRUE(std::signbit(sheet.Value("B4").DoubleValue()));
    EXPECT_EQ(sheet.Value("B5"), Variant(1.5e17));
    EXPECT_EQ(sheet.Value("B3"), Variant(1e300));
}

// What the formula engine reads of a workbook besides its cells comes back from the store: iterated circles,
// another workbook's cached values and an array that spills.
TEST(StoredFormTest, KeepsHowTheWorkbookCalculates) {
    Workbook book;
    Sheet& sheet = book.AddSheet("S");
    sheet.SetValue("A1", 3.0);
    sheet.SetFormula("B1", "=SEQUENCE(A1)", 1.0);
    sheet.SetArrayFormula(*CellRange::Parse("B1:B3"), "=SEQUENCE(A1)", 1.0, true);
    sheet.SetFormula("C1", "=[1]Rates!A1*2", 0.2);
    book.Design().calculation = {true, 50, 0.0001};
    ExternalBook& rates = book.Design().externalBooks.emplace_back();
    rates.sheets = {"Rates"};
    rates.cells[{0, CellRef{1, 1}}] = Variant(0.1);
    rates.cells[{0, CellRef{2, 1}}] = Variant(std::string("基准"));

    const Workbook read = ReadStoredForm(WriteStoredForm(book));
    EXPECT_TRUE(read.SheetAt(0).IsDynamicArray(CellRef{1, 2}));
    EXPECT_TRUE(read.Design().calculation == book.Design().calculation);
    EXPECT_TRUE(read.Design().externalBooks == book.Design().externalBooks);
    EXPECT_TRUE(read == book);
}

TEST(StoredFormTest, AnEmptyWorkbookIsSmall) {
    // The header, the default format and its named style, and the empty design.
    const Bytes stored = WriteStoredForm(Workbook());
    EXPECT_LT(stored.size(), 400u);
    EXPECT_TRUE(ReadStoredForm(stored) == Workbook());
}

TEST(StoredFormTest, RefusesEveryTruncation) {
    const Bytes stored = WriteStoredForm(DesignedWorkbook());
    for (size_t length = 0; length < stored.size(); ++length) {
        const Bytes cut(stored.begin(), stored.begin() + static_cast<ptrdiff_t>(length));
        EXPECT_NE(RefusalOf(cut), "accepted") << length;
    }
}

TEST(StoredFormTest, RefusesEveryFlippedByte) {
    const Bytes stored = WriteStoredForm(DesignedWorkbook());
    for (size_t at = 0; at < stored.size(); ++at) {
        Bytes damaged = stored;
        damaged[at] ^= 0x5A;
        EXPECT_NE(RefusalOf(damaged), "accepted") << at;
    }
}

TEST(StoredFormTest, SaysWhyItRefuses) {
    Bytes stored = WriteStoredForm(SampleWorkbook());
    EXPECT_EQ(RefusalOf(Bytes{'P', 'K', 3, 4}), "这不是工作簿的存储内容。");
    EXPECT_EQ(RefusalOf(Bytes(stored.begin(), stored.end() - 1)), "工作簿内容不完整，无法读取。");
    Bytes newer = stored;
    newer[4] = kStoredFormVersion + 1;
    EXPECT_EQ(RefusalOf(newer), "工作簿内容由更新的版本保存，无法读取。");
    Bytes flipped = stored;
    flipped[20] ^= 1;
    EXPECT_EQ(RefusalOf(flipped), "工作簿内容已损坏，无法读取（checksum）。");
}

TEST(StoredFormTest, RefusesDamageBehindAValidChecksum) {
    // Sheet count 1 and a name count far beyond the content: the count must not be trusted.
    Bytes content = {'T', 'V', 'W', 'B', 1, 0, 0, 0, 3, 0, 0, 0, 1, 0xFF, 0x7F, 0, 0, 0, 0};
    Reseal(content);
    EXPECT_EQ(RefusalOf(content), "工作簿内容已损坏，无法读取（count beyond the content）。");

    // One sheet named "A" holding one row with no cells.
    Bytes emptyRow = {'T', 'V', 'W', 'B', 1, 0, 0, 0, 8, 0, 0, 0, 1, 0, 1, 'A', 0, 1, 1, 0, 0, 0, 0, 0};
    Reseal(emptyRow);
    EXPECT_EQ(RefusalOf(emptyRow), "工作簿内容已损坏，无法读取（an empty row）。");
}

// The one sheet's read checks the content as the whole read does: each byte of the payload changed behind a
// resealed checksum is refused by both or by neither, and what both accept has the same sheet.
TEST(StoredFormTest, ReadingOneSheetRefusesWhatReadingTheWholeRefuses) {
    const Workbook sample = SampleWorkbook();
    ASSERT_GE(sample.SheetCount(), 2u);
    const Bytes content = WriteStoredForm(sample);
    const size_t last = sample.SheetCount() - 1;
    const Workbook one = ReadStoredSheet(content, last);
    EXPECT_EQ(one.SheetAt(last), sample.SheetAt(last));
    EXPECT_EQ(one.SheetAt(0).Name(), sample.SheetAt(0).Name());
    EXPECT_EQ(one.SheetAt(0).CellCount(), 0u);
    // A sheet with rich text or array formulas has design that only its cells bear out: it is read whole.
    const Workbook designed = testing::DesignedWorkbook();
    const Workbook read = ReadStoredSheet(WriteStoredForm(designed), designed.SheetCount() - 1);
    EXPECT_EQ(read.SheetAt(0), designed.SheetAt(0));
    for (size_t at = 12; at + 4 < content.size(); ++at) {
        for (const uint8_t value : {uint8_t(content[at] ^ 0x01), uint8_t(0xFF)}) {
            Bytes changed = content;
            changed[at] = value;
            Reseal(changed);
            std::optional<Workbook> whole, sheet;
            try {
                whole = ReadStoredForm(changed);
            } catch (const ComError&) {
            }
            try {
                sheet = ReadStoredSheet(changed, last);
            } catch (const ComError&) {
            }
            ASSERT_EQ(whole.has_value(), sheet.has_value()) << "byte " << at << " set to " << int(value);
            if (whole) {
                EXPECT_EQ(sheet->SheetAt(last), whole->SheetAt(last)) << "byte " << at;
            }
        }
    }
}

}  // namespace
}  // namespace torvane::suite
