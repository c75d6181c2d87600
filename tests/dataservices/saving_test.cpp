// Saving a template: the record in field order, a store that refuses, a failure that is reported.
#include "dataservices/saving.h"

#include <gtest/gtest.h>

#include "support/fake_suite.h"

namespace torvane {
namespace {

using testing::CallsTo;
using testing::FakeRptSampleUpdate;
using testing::RegisterFake;

class SaveTemplateTest : public testing::SuiteFixture {
protected:
    SaveTemplateTest() {
        testing::RegisterSession();
        update = RegisterFake<FakeRptSampleUpdate>(progid::kRptSampleUpdate);
    }
    std::shared_ptr<FakeRptSampleUpdate> update;
};

TEST_F(SaveTemplateTest, StoresTheTemplateRecordInFieldOrder) {
    ASSERT_TRUE(SaveTemplate(7, Bytes{1, 2}));
    ASSERT_EQ(CallsTo("RptSampleUpdate").size(), 1u);
    EXPECT_EQ(CallsTo("RptSampleUpdate")[0].args.at(0), Variant(std::string(testing::kFakePropsString)));
    ASSERT_TRUE(update->saved);
    EXPECT_EQ(update->saved->FieldNames(), (std::vector<std::string>{"FRptGroupID", "FRptType", "FRptContent"}));
    EXPECT_EQ(update->saved->GetField("FRptGroupID"), Variant(int32_t{7}));
    EXPECT_EQ(update->saved->GetField("FRptType"), Variant(int16_t{1}));
    EXPECT_EQ(update->saved->GetField("FRptContent"), Variant(Bytes{1, 2}));
}

TEST_F(SaveTemplateTest, AStoreThatRefusesIsFalseWithoutAMessageAndAFailureIsReported) {
    update->answer = false;
    EXPECT_FALSE(SaveTemplate(7, Bytes{1}));
    EXPECT_TRUE(ui->errors.empty());
    update->Fail("Save");
    EXPECT_FALSE(SaveTemplate(7, Bytes{1}));
    EXPECT_EQ(ui->errors.size(), 1u);
}

}  // namespace
}  // namespace torvane
