// An opening on the embedded suite's own grid and workbook controls: the workbook carries its properties.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/report_list/report_list_fixture.h"
#include "platform/suite/mem_file_ctrl.h"
#include "suite/controls/register_controls.h"
#include "suite/sheet/stored/stored_form.h"
#include "suite/sheet_components/register_sheet_components.h"

namespace torvane::testing {
namespace {

// The value of a property as the host reads it back: the name's ="ENCODE_..." text, decoded.
Variant PropertyOf(ZQSNames& names, const std::string& name) {
    const std::string stored = names.Item(name)->Value();
    Variant value = stored.substr(2, stored.size() - 3);
    CreateObject<MemFileCtrl>(progid::kMemFile)->Decode(value);
    return value;
}

// The whole road on the embedded suite's own converter, encoder and workbook control: the stored template
// comes out as a workbook for the host whose names carry the report's properties.
TEST_F(ReportListTest, TheOpenedWorkbookCarriesItsPropertiesOnTheSuitesOwnControls) {
    suite::RegisterSheetComponents(ComponentRegistry::Instance());
    suite::RegisterSheetControls(ComponentRegistry::Instance());
    suite::Workbook stored;
    stored.AddSheet("资产");
    stored.AddSheet("负债");
    UseStandardCatalogue();
    SetTemplateContent(Variant(suite::WriteStoredForm(stored)));

    EXPECT_EQ(Run("CsFillData", "tick 002\nclick cmdOK\n"), "dialog: 填写上报数据\nclosed: 填写上报数据\n");
    ASSERT_EQ(result.Type(), VarType::Bytes);
    auto opened = CreateObject<ZQS20>(progid::kWorkbook);
    opened->SetContent(result);
    ASSERT_EQ(opened->SheetCount(), 2);
    EXPECT_EQ(PropertyOf(*opened->Names(), "__RptType__"), Variant(int16_t{8}));
    EXPECT_EQ(PropertyOf(*opened->Names(), "__ReportName__"), Variant("利润表"));
    EXPECT_EQ(PropertyOf(*opened->Names(), "__RptIsAudit__"), Variant("N"));
    for (int32_t sheet = 1; sheet <= 2; ++sheet) {
        EXPECT_EQ(PropertyOf(*opened->Sheets(sheet)->Names(), "__RptCurrency__"), Variant(" "));
        EXPECT_EQ(PropertyOf(*opened->Sheets(sheet)->Names(), "__RptEndPeriod__"), Variant(6));
    }
    EXPECT_FALSE(opened->Names()->Item("__CsPeriod__")->Visible());
}

}  // namespace
}  // namespace torvane::testing
