// The access rights checks: each asks its right code with the session string, and every failure refuses.
#include "component/rights.h"

#include <gtest/gtest.h>

#include "support/fake_suite.h"

namespace torvane {
namespace {

using testing::CallsTo;
using testing::FakeSecurityInfo;
using testing::RegisterFake;

// Pairs a check function with the code it must ask for. The name only labels failures.
struct Check {
    const char* name;
    bool (*check)();
    int32_t code;
};

// The codes are written out as numbers, so a changed constant in the code under test fails here.
// Deleting period data is the one negative code, and its sign is part of what is checked.
const Check kChecks[] = {
    {"receive templates", CheckReceiveTemplates, 1024}, {"modify template", CheckModifyTemplate, 2048},
    {"delete template", CheckDeleteTemplate, 4096},     {"fill data", CheckFillData, 8192},
    {"hand in data", CheckHandInData, 16384},           {"delete period data", CheckDeletePeriodData, -32768},
    {"view", CheckView, 65536},
};

class RightsTest : public testing::SuiteFixture {
protected:
    std::shared_ptr<testing::FakeShareProps> props = testing::RegisterSession("Store=/s.db;Session=t;Language=CHS;");
};

TEST_F(RightsTest, EachCheckAsksItsCodeWithTheSessionString) {
    for (const auto& c : kChecks) {
        testing::SuiteCalls().clear();
        RegisterFake<FakeSecurityInfo>(progid::kSecurityInfo);
        EXPECT_TRUE(c.check()) << c.name;
        const auto calls = CallsTo("SecurityInfo", "AccessCheck");
        ASSERT_EQ(calls.size(), 1u) << c.name;
        // The order is the session string, two fixed 16-bit numbers and the right's code.
        EXPECT_EQ(calls[0].args, (std::vector<Variant>{"Store=/s.db;Session=t;Language=CHS;", int16_t{126},
                                                       int16_t{3}, c.code}))
            << c.name;
    }
}

TEST_F(RightsTest, AnswersThatGrantAndRefuse) {
    // A nonzero number grants whatever its sign. Text that is no number and Null refuse just as
    // zero does, instead of raising an error.
    const std::pair<Variant, bool> answers[] = {
        {Variant(true), true}, {Variant(1), true}, {Variant(int16_t{-1}), true},
        {Variant(false), false}, {Variant(0), false}, {Variant("abc"), false}, {Variant::Null(), false},
    };
    for (const auto& [answer, granted] : answers) {
        auto security = RegisterFake<FakeSecurityInfo>(progid::kSecurityInfo);
        security->answer = answer;
        for (const auto& c : kChecks) EXPECT_EQ(c.check(), granted) << c.name << " " << answer;
    }
}

TEST_F(RightsTest, EveryFailureRefuses) {
    // The fixture registers only the session, so at this point there is no component to ask.
    for (const auto& c : kChecks) EXPECT_FALSE(c.check()) << "component missing: " << c.name;
    auto security = RegisterFake<FakeSecurityInfo>(progid::kSecurityInfo);
    security->Fail("AccessCheck");
    for (const auto& c : kChecks) EXPECT_FALSE(c.check()) << "component failing: " << c.name;
    // Makes the component answer again, so that the refusals below can only come from the missing
    // property store.
    security->Succeed("AccessCheck");
    ComponentRegistry::Instance().Unregister(progid::kShareProps);
    for (const auto& c : kChecks) EXPECT_FALSE(c.check()) << "no property store: " << c.name;
}

TEST_F(RightsTest, NothingIsCached) {
    auto security = RegisterFake<FakeSecurityInfo>(progid::kSecurityInfo);
    EXPECT_TRUE(CheckView());
    // Changes the answer on the same component, so a remembered grant would show as true.
    security->answer = false;
    EXPECT_FALSE(CheckView());
    EXPECT_EQ(CallsTo("ShareProps", "getproperty").size(), 4u);  // two reads of the store per check
}

}  // namespace
}  // namespace torvane
