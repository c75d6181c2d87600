// The suite's workbook control: content, protected names, sheets, its objects and their program identifiers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/automation/com_error.h"
#include "platform/automation/component_registry.h"
#include "platform/suite/prog_ids.h"
#include "suite/controls/register_controls.h"
#include "suite/controls/workbook_control.h"
#include "suite/sheet/error_number.h"
#include "suite/sheet/model/sheet_error.h"
#include "suite/sheet/sample_workbook.h"
#include "suite/sheet/xlsx/xlsx_reader.h"
#include "suite/sheet/xlsx/xlsx_writer.h"
#include "suite/sheet_components/register_sheet_components.h"

namespace torvane::suite {
namespace {

using testing::SampleWorkbook;

using testing::ErrorNumberOf;

class WorkbookControlTest : public ::testing::Test {
protected:
    WorkbookControlTest() { control.SetContent(WriteXlsx(SampleWorkbook())); }
    WorkbookControl control;
};

TEST_F(WorkbookControlTest, HoldsTheContentItWasGiven) {
    EXPECT_EQ(control.SheetCount(), 3);
    EXPECT_TRUE(ReadXlsx(control.Content().BytesValue()) == SampleWorkbook());
    EXPECT_EQ(control.Sheets(2)->Name(), "Sheet 2");
    EXPECT_EQ(control.Names()->Item("__rpttype__")->Value(), "=\"ENCODE_I8\"");
    EXPECT_FALSE(control.Names()->Item("__RptType__")->Visible());
    EXPECT_EQ(control.Sheets(2)->Names()->Item("Total")->Value(), "=$B$1");
    EXPECT_EQ(control.Names()->ItemAt(2)->Name(), "Total");
}

TEST_F(WorkbookControlTest, BadContentFailsAndLeavesTheWorkbookAsItWas) {
    EXPECT_EQ(ErrorNumberOf([&] { control.SetContent(Bytes{'P', 'K', 3, 4, 0}); }), sheet_errc::kContentRefused);
    EXPECT_EQ(ErrorNumberOf([&] { control.SetContent("text"); }), errc::kTypeMismatch);
    EXPECT_EQ(control.SheetCount(), 3);
    EXPECT_EQ(ErrorNumberOf([] { (void)WorkbookControl().Content(); }), sheet_errc::kContentRefused);
}

TEST_F(WorkbookControlTest, NamesAreProtectedUntilTheSwitchLiftsIt) {
    EXPECT_FALSE(control.Switch("DisableNameProtect"));
    EXPECT_EQ(ErrorNumberOf([&] { control.Names()->Item("Total")->SetValue("=1"); }), sheet_errc::kNamesProtected);
    EXPECT_EQ(ErrorNumberOf([&] { (void)control.Names()->Add("New", "=1", false); }), sheet_errc::kNamesProtected);
    control.SetSwitch("disablenameprotect", true);
    control.Names()->Item("Total")->SetValue("=1");
    EXPECT_EQ(control.Names()->Item("Total")->Value(), "=1");
    EXPECT_EQ(ErrorNumberOf([&] { control.SetSwitch("Other", true); }), errc::kInvalidCall);
    EXPECT_EQ(ErrorNumberOf([&] { (void)control.Switch("Other"); }), errc::kInvalidCall);
}

TEST_F(WorkbookControlTest, AddCreatesOrReplacesANameOfItsScope) {
    control.SetSwitch("DisableNameProtect", true);
    const auto added = control.Sheets(1)->Names()->Add("__RptYear__", "=\"ENCODE_L2008\"", false);
    EXPECT_EQ(added->Value(), "=\"ENCODE_L2008\"");
    EXPECT_FALSE(added->Visible());
    EXPECT_EQ(ErrorNumberOf([&] { (void)control.Sheets(2)->Names()->Item("__RptYear__"); }), sheet_errc::kNoSuchName);
    EXPECT_EQ(ErrorNumberOf([&] { (void)control.Names()->Item("__RptYear__"); }), sheet_errc::kNoSuchName);

    // Replacing keeps one name, takes the new value and visibility, and keeps the comment.
    (void)control.Names()->Add("TOTAL", "=2", true);
    EXPECT_EQ(control.Names()->Count(), 2);
    const DefinedName* total = control.Document().Names().Find("Total");
    EXPECT_EQ(total->value, "=2");
    EXPECT_FALSE(total->hidden);
    EXPECT_EQ(total->comment, "the income total\nsecond line");
}

TEST_F(WorkbookControlTest, SheetsBeyondTheWorkbookFail) {
    EXPECT_EQ(ErrorNumberOf([&] { (void)control.Sheets(0); }), errc::kSubscriptOutOfRange);
    EXPECT_EQ(ErrorNumberOf([&] { (void)control.Sheets(4); }), errc::kSubscriptOutOfRange);
    EXPECT_EQ(ErrorNumberOf([&] { (void)control.Names()->ItemAt(3); }), errc::kSubscriptOutOfRange);
}

TEST_F(WorkbookControlTest, ObjectsHandedOutSpeakForTheWorkbookTheyCameFrom) {
    const auto oldNames = control.Names();
    Workbook other;
    other.AddSheet("Only");
    control.SetContent(WriteXlsx(other));
    EXPECT_EQ(oldNames->Count(), 2);
    EXPECT_EQ(control.Names()->Count(), 0);
}

TEST(SheetComponentsTest, AreRegisteredUnderTheirProgramIdentifiers) {
    ComponentRegistry registry;
    RegisterSheetComponents(registry);
    RegisterSheetControls(registry);
    for (auto progId : {progid::kVersionConvert, progid::kMemFile, progid::kWorkbook, progid::kSpreadsheet})
        EXPECT_NE(registry.Create(progId), nullptr) << progId;
    EXPECT_NE(std::dynamic_pointer_cast<ZQS20>(registry.Create(progid::kWorkbook)), nullptr);
}

}  // namespace
}  // namespace torvane::suite
