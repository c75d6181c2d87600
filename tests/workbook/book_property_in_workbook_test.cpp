// The property store of the component against the embedded suite's workbook control and encoder: what the
// host finds in the .xlsx afterwards.
#include <gtest/gtest.h>

#include <string>

#include "platform/automation/component_registry.h"
#include "suite/controls/register_controls.h"
#include "suite/controls/workbook_control.h"
#include "suite/sheet/xlsx/xlsx_reader.h"
#include "suite/sheet/xlsx/xlsx_writer.h"
#include "suite/sheet_components/mem_file_encoder.h"
#include "suite/sheet_components/register_sheet_components.h"
#include "workbook/book_property.h"

namespace torvane::suite {
namespace {

class BookPropertyInWorkbookTest : public ::testing::Test {
protected:
    BookPropertyInWorkbookTest() {
        ComponentRegistry::Instance().Reset();
        RegisterSheetComponents(ComponentRegistry::Instance());
        RegisterSheetControls(ComponentRegistry::Instance());
        Workbook book;
        book.AddSheet("一");
        book.AddSheet("二");
        control.SetContent(WriteXlsx(book));
    }
    ~BookPropertyInWorkbookTest() override { ComponentRegistry::Instance().Reset(); }

    // The value that the host decodes from the name, read from the content the control gives back.
    Variant Decoded(NameScope scope, const std::string& name) {
        const Workbook saved = ReadXlsx(control.Content().BytesValue());
        const DefinedName* found = saved.Names(scope).Find(name);
        if (!found) return Variant::Null();
        EXPECT_TRUE(found->hidden) << name;
        const std::string& value = found->value;
        EXPECT_TRUE(value.starts_with("=\"ENCODE_") && value.ends_with("\"")) << value;
        return DecodePropertyValue(value.substr(2, value.size() - 3));
    }

    WorkbookControl control;
};

TEST_F(BookPropertyInWorkbookTest, TheHostReadsBackEveryPropertyWithItsKind) {
    const Date day = Date::FromCivil(2008, 5, 31);
    SetBookProperty("__RptType__", int16_t(8), control);
    SetBookProperty("__ReportName__", "资产负债表 \"A\"", control);
    SetBookProperty("__RptType__", int16_t(7), control);
    for (int32_t sheet = 1; sheet <= 2; ++sheet) {
        SetBookProperty("__RptCurrency__", " ", control, sheet);
        SetBookProperty("__RptBeginDate__", day, control, sheet);
        SetBookProperty("__RptYear__", int32_t(2008 + sheet), control, sheet);
    }
    EXPECT_EQ(Decoded({}, "__RptType__"), Variant(int16_t(7)));
    EXPECT_EQ(Decoded({}, "__ReportName__"), Variant("资产负债表 \"A\""));
    EXPECT_EQ(Decoded(NameScope::OfSheet(0), "__RptCurrency__"), Variant(" "));
    EXPECT_EQ(Decoded(NameScope::OfSheet(1), "__RptBeginDate__"), Variant(day));
    EXPECT_EQ(Decoded(NameScope::OfSheet(0), "__RptYear__"), Variant(int32_t(2009)));
    EXPECT_EQ(Decoded(NameScope::OfSheet(1), "__RptYear__"), Variant(int32_t(2010)));
    EXPECT_EQ(control.Document().Names().Count(), 2u);
    EXPECT_FALSE(control.Switch("DisableNameProtect"));
}

}  // namespace
}  // namespace torvane::suite
