// The version converter between the stored and the current form: round trips, wrong content, the trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/automation/com_error.h"
#include "suite/sheet/error_number.h"
#include "suite/sheet/model/sheet_error.h"
#include "suite/sheet/sample_workbook.h"
#include "suite/sheet/stored/stored_form.h"
#include "suite/sheet/xlsx/xlsx_reader.h"
#include "suite/sheet/xlsx/xlsx_writer.h"
#include "suite/sheet_components/version_converter.h"
#include "suite/trace/call_trace.h"

namespace torvane::suite {
namespace {

using testing::DesignedWorkbook;
using testing::ErrorNumberOf;
using testing::SampleWorkbook;

TEST(VersionConverterTest, StoredToCurrentToStoredGivesBackTheSameBytes) {
    VersionConverter converter;
    for (const Workbook& book : {SampleWorkbook(), DesignedWorkbook()}) {
        const Bytes stored = WriteStoredForm(book);
        const Variant current = converter.ConvertToNewVertion(stored, true);
        ASSERT_EQ(current.Type(), VarType::Bytes);
        EXPECT_TRUE(LooksLikeXlsx(current.BytesValue()));
        EXPECT_TRUE(ReadXlsx(current.BytesValue()) == book);
        EXPECT_EQ(converter.BackToOldVertion(current, true), Variant(stored));
        EXPECT_EQ(converter.BackToOldVertion(converter.ConvertToNewVertion(stored, false), false), Variant(stored));
    }
}

TEST(VersionConverterTest, RefusesContentOfTheWrongFormOrKind) {
    VersionConverter converter;
    const Bytes stored = WriteStoredForm(SampleWorkbook());
    const Bytes current = WriteXlsx(SampleWorkbook());
    EXPECT_EQ(ErrorNumberOf([&] { (void)converter.ConvertToNewVertion(current, true); }), sheet_errc::kContentRefused);
    EXPECT_EQ(ErrorNumberOf([&] { (void)converter.BackToOldVertion(stored, true); }), sheet_errc::kContentRefused);
    EXPECT_EQ(ErrorNumberOf([&] { (void)converter.ConvertToNewVertion(Variant::Null(), true); }), errc::kTypeMismatch);
    EXPECT_EQ(ErrorNumberOf([&] { (void)converter.BackToOldVertion("text", true); }), errc::kTypeMismatch);
}

TEST(VersionConverterTest, TracesEachConversionWithTheContentAsItsSize) {
    const auto path = std::filesystem::temp_directory_path() / ("torvane-convert-trace-" + std::to_string(getpid()));
    std::filesystem::remove(path);
    CallTrace::Open(path.string());
    VersionConverter converter;
    const Bytes stored = WriteStoredForm(SampleWorkbook());
    const Variant current = converter.ConvertToNewVertion(stored, true);
    CallTrace::Open("");
    std::ifstream in(path);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    const auto json = nlohmann::json::parse(line);
    EXPECT_EQ(json["object"], "UpgradeZQSToV20.Convert");
    EXPECT_EQ(json["member"], "ConvertToNewVertion");
    EXPECT_EQ(json["args"][0]["bytes"], stored.size());
    EXPECT_EQ(json["args"][1], true);
    EXPECT_EQ(json["result"]["bytes"], current.BytesValue().size());
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace torvane::suite
