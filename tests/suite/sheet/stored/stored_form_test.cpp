// The stored form: round trips to the same bytes, its checksum, and every truncation or damage refused.
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>

#include "platform/automation/com_error.h"
#include "suite/sheet/sample_workbook.h"
#include "suite/sheet/stored/checksum.h"
#include "suite/sheet/model/sheet_error.h"
#include "suite/sheet/stored/stored_form.h"

namespace torvane::suite {
namespace {

using testing::SampleWorkbook;

std::string RefusalOf(const Bytes& content) {
    try {
        (void)ReadStoredForm(content);
    } catch (const ComError& err) {
        EXPECT_EQ(err.Number(), sheet_errc::kContentRefused) << err.Description();
        return err.Description();
    }
    return "accepted";
}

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
    const Workbook book = SampleWorkbook();
    const Bytes stored = WriteStoredForm(book);
    const Workbook read = ReadStoredForm(stored);
    EXPECT_TRUE(read == book);
    EXPECT_EQ(WriteStoredForm(read), stored);
    EXPECT_FALSE(read.DisableNameProtect());
}

TEST(StoredFormTest, KeepsTheSignOfZeroAndLargeWholeNumbers) {
    const Workbook read = ReadStoredForm(WriteStoredForm(SampleWorkbook()));
    const Sheet& sheet = read.SheetAt(0);
    EXPECT_TRUE(std::signbit(sheet.Value("B4").DoubleValue()));
    EXPECT_EQ(sheet.Value("B5"), Variant(1.5e17));
    EXPECT_EQ(sheet.Value("B3"), Variant(1e300));
}

TEST(StoredFormTest, AnEmptyWorkbookIsSmall) {
    // The header, the default format and its named style, and the empty design.
    const Bytes stored = WriteStoredForm(Workbook());
    EXPECT_LT(stored.size(), 400u);
    EXPECT_TRUE(ReadStoredForm(stored) == Workbook());
}

TEST(StoredFormTest, RefusesEveryTruncation) {
    const Bytes stored = WriteStoredForm(SampleWorkbook());
    for (size_t length = 0; length < stored.size(); ++length) {
        const Bytes cut(stored.begin(), stored.begin() + static_cast<ptrdiff_t>(length));
        EXPECT_NE(RefusalOf(cut), "accepted") << length;
    }
}

TEST(StoredFormTest, RefusesEveryFlippedByte) {
    const Bytes stored = WriteStoredForm(SampleWorkbook());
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

}  // namespace
}  // namespace torvane::suite
