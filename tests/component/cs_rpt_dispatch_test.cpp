// CsRpt's late-bound face: dispatch identifiers in interface order, results and by-reference arguments, bad calls.
#include <functional>

#include <gtest/gtest.h>

#include "component/cs_rpt.h"
#include "floor/component_state.h"
#include "support/fake_suite.h"

namespace torvane {
namespace {

using testing::CallsTo;
using testing::CallTexts;
using testing::RegisterFake;

// DISP_E_PARAMNOTFOUND, what a host passes for a left-out optional argument.
const Variant kMissing = Variant::Error(static_cast<int32_t>(0x80020004u));

class CsRptDispatchTest : public testing::SuiteFixture {
protected:
    CsRptDispatchTest() {
        testing::RegisterSession();
        RegisterFake<testing::FakeSecurityInfo>(progid::kSecurityInfo);
        RegisterFake<testing::FakeVersionConvert>(progid::kVersionConvert)->oldForm = Bytes{9};
        session = RegisterFake<testing::FakeCsWin>(progid::kCsWin);
        RegisterFake<testing::FakeRptSampleUpdate>(progid::kRptSampleUpdate);
        RegisterFake<testing::FakeViewRelation>(progid::kViewRelation);
        RegisterFake<testing::FakeRptGroupInfo>(progid::kRptGroupInfo);
        RegisterFake<testing::FakeCurrencyInfo>(progid::kCurrencyInfo);
        RegisterFake<testing::FakeCsRetrieve>(progid::kCsRetrieve);
        RegisterCsRpt(ComponentRegistry::Instance());
        rpt = CreateObject<CsRpt>(progid::kCsRpt);
    }

    // The error number of a late-bound call, 0 when it returned.
    template <class Member>
    int32_t ErrorOf(Member member, std::vector<Variant> args) {
        try {
            rpt->Invoke(member, args);
            return 0;
        } catch (const ComError& err) {
            return err.Number();
        }
    }

    std::shared_ptr<testing::FakeCsWin> session;
    std::shared_ptr<CsRpt> rpt;
};

TEST_F(CsRptDispatchTest, MembersHaveTheirIdentifiersInInterfaceOrder) {
    const char* members[] = {"CsRevModule",   "CsRevFormula", "DelModult",    "CsFillData",    "ViewCsRpt",
                             "CsHandinData",  "RptCsCheckAll", "RptCsOutAudit", "RptCsInAudit", "CsDelRpt",
                             "SaveRptSample", "SaveRptData",   "Cs_REF_F",      "CalcItemFormula"};
    for (int32_t id = 1; id <= 14; ++id) EXPECT_EQ(CsRpt::DispIdOfName(members[id - 1]), id) << members[id - 1];
    EXPECT_EQ(CsRpt::DispIdOfName("csfilldata"), 4);
    EXPECT_EQ(CsRpt::DispIdOfName("SAVERPTDATA"), 12);
    EXPECT_EQ(CsRpt::DispIdOfName("CsFill"), std::nullopt);
}

TEST_F(CsRptDispatchTest, ResultsAndByReferenceArgumentsComeBack) {
    std::vector<Variant> sample{int16_t{7}, Bytes{1, 2}};
    EXPECT_EQ(rpt->Invoke("saverptsample", sample), Variant(true));
    EXPECT_EQ(sample[0], Variant(int32_t{7}));
    EXPECT_EQ(sample[1], Variant(Bytes{9}));  // the stored form, written back

    Variant list = VariantArray::Vector({1, 2});
    std::vector<Variant> opening{list, 5};
    EXPECT_TRUE(rpt->Invoke(4, opening).IsNull());
    EXPECT_EQ(opening[1], Variant("5"));  // the view text comes back as text
    EXPECT_EQ(Component().HaveOpenRptInfo, list);

    EXPECT_EQ(rpt->Invoke("RptCsOutAudit", {}), Variant(true));

    // Values of other kinds are coerced as the parameters need them.
    std::vector<Variant> data{"7", "01", 1.0, int16_t{2008}, 5, "2008-11-08", Bytes{1}};
    EXPECT_EQ(rpt->Invoke("SaveRptData", data), Variant(true));
    const auto texts = CallTexts("CsRptContent");
    ASSERT_GE(texts.size(), 7u);
    EXPECT_EQ(texts[0], "CsRptContent.SetRptGroupID(Long 7)");
    EXPECT_EQ(texts[4], "CsRptContent.SetYear(Long 2008)");
    EXPECT_EQ(texts[6], "CsRptContent.SetDay(Date 1900-01-01)");
    EXPECT_EQ(data[6], Variant(Bytes{1}));  // by value: the host's content stays
}

TEST_F(CsRptDispatchTest, BadCallsFailWithTheAutomationErrors) {
    const Variant params = VariantArray::Matrix(0, 0, 0, 1);
    const Variant content = Bytes{1};
    struct Case {
        const char* member;
        std::vector<Variant> args;
        int32_t error;
    };
    const Case cases[] = {
        {"CsRevModule", {1}, errc::kWrongArguments},
        {"CsFillData", {params}, errc::kWrongArguments},
        {"SaveRptData", {7, "01", 1, 2008, 5, "2008-11-08"}, errc::kWrongArguments},
        {"Cs_REF_F", {}, errc::kWrongArguments},
        {"Cs_REF_F", {params, 2008, 5, 1, 0}, errc::kWrongArguments},
        {"SaveRptSample", {"seven", content}, errc::kTypeMismatch},
        {"SaveRptData", {7, "01", 1, Variant::Null(), 5, "2008-11-08", content}, errc::kTypeMismatch},
        {"SaveRptData", {7, params, 1, 2008, 5, "2008-11-08", content}, errc::kTypeMismatch},
        {"SaveRptData", {7, "01", 1, 2008, 5, "no date", content}, errc::kTypeMismatch},
        {"CsFillData", {params, Variant::Null()}, errc::kTypeMismatch},
        {"Cs_REF_F", {params, "May"}, errc::kTypeMismatch},
        {"CsFillDat", {}, errc::kNoSuchMember},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(std::string_view(c.member), c.args), c.error) << c.member << " " << c.args.size();
    EXPECT_EQ(ErrorOf(0, {}), errc::kNoSuchMember);
    EXPECT_EQ(ErrorOf(15, {}), errc::kNoSuchMember);
    EXPECT_TRUE(CallsTo("CsRptContent").empty());  // nothing ran
}

TEST_F(CsRptDispatchTest, OptionalArgumentsOfTheFetchMayBeLeftOut) {
    const Variant params = VariantArray::Matrix(0, 0, 0, 1);
    const std::vector<std::vector<Variant>> calls = {
        {params}, {params, 2008}, {params, 2008, 5}, {params, 2008, 5, 1}, {params, kMissing, kMissing, 1}};
    for (const auto& args : calls) {
        const int32_t error = ErrorOf(std::string_view("Cs_REF_F"), args);
        EXPECT_NE(error, errc::kWrongArguments) << args.size();
        EXPECT_NE(error, errc::kTypeMismatch) << args.size();
    }
}

}  // namespace
}  // namespace torvane
