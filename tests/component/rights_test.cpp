#include "component/rights.h"

#include <gtest/gtest.h>

#include "component/session_fakes.h"

namespace torvane {
namespace {

using testing::PropsFake;
using testing::RegisterShared;
using testing::SecurityFake;

struct Check {
    const char* name;
    bool (*check)();
    int32_t code;
};

const Check kChecks[] = {
    {"receive templates", CheckReceiveTemplates, 1024}, {"modify template", CheckModifyTemplate, 2048},
    {"delete template", CheckDeleteTemplate, 4096},     {"fill data", CheckFillData, 8192},
    {"hand in data", CheckHandInData, 16384},           {"delete period data", CheckDeletePeriodData, -32768},
    {"view", CheckView, 65536},
};

class RightsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ResetEverything();
        props = RegisterShared<PropsFake>(progid::kShareProps);
        props->values["PropsString"] = "Store=/s.db;Session=t;Language=CHS;";
    }
    void TearDown() override { testing::ResetEverything(); }
    std::shared_ptr<PropsFake> props;
};

TEST_F(RightsTest, EachCheckAsksItsCodeWithTheSessionString) {
    for (const auto& c : kChecks) {
        auto security = RegisterShared<SecurityFake>(progid::kSecurityInfo);
        EXPECT_TRUE(c.check()) << c.name;
        ASSERT_EQ(security->calls.size(), 1u) << c.name;
        EXPECT_EQ(security->calls[0].props, "Store=/s.db;Session=t;Language=CHS;");
        EXPECT_EQ(security->calls[0].system, 126);
        EXPECT_EQ(security->calls[0].kind, 3);
        EXPECT_EQ(security->calls[0].code, c.code) << c.name;
    }
}

TEST_F(RightsTest, AnswersThatGrantAndRefuse) {
    const std::pair<Variant, bool> answers[] = {
        {Variant(true), true}, {Variant(1), true}, {Variant(int16_t{-1}), true},
        {Variant(false), false}, {Variant(0), false}, {Variant("abc"), false}, {Variant::Null(), false},
    };
    for (const auto& [answer, granted] : answers) {
        auto security = RegisterShared<SecurityFake>(progid::kSecurityInfo);
        security->answer = answer;
        for (const auto& c : kChecks) EXPECT_EQ(c.check(), granted) << c.name << " " << answer;
    }
}

TEST_F(RightsTest, EveryFailureRefuses) {
    for (const auto& c : kChecks) EXPECT_FALSE(c.check()) << "component missing: " << c.name;
    auto security = RegisterShared<SecurityFake>(progid::kSecurityInfo);
    security->fail = true;
    for (const auto& c : kChecks) EXPECT_FALSE(c.check()) << "component failing: " << c.name;
    security->fail = false;
    ComponentRegistry::Instance().Unregister(progid::kShareProps);
    for (const auto& c : kChecks) EXPECT_FALSE(c.check()) << "no property store: " << c.name;
}

TEST_F(RightsTest, NothingIsCached) {
    auto security = RegisterShared<SecurityFake>(progid::kSecurityInfo);
    EXPECT_TRUE(CheckView());
    security->answer = false;
    EXPECT_FALSE(CheckView());
    EXPECT_EQ(props->reads.size(), 4u);  // two reads of the store per check
}

}  // namespace
}  // namespace torvane
