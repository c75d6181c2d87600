#include "component/session.h"

#include <gtest/gtest.h>

#include "component/session_fakes.h"
#include "platform/os/os.h"

namespace torvane {
namespace {

using testing::CsWinFake;
using testing::PropsFake;
using testing::RegisterShared;

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ResetEverything();
        props = RegisterShared<PropsFake>(progid::kShareProps, &storesMade);
    }
    void TearDown() override { testing::ResetEverything(); }
    std::shared_ptr<PropsFake> props;
    int storesMade = 0;
};

TEST_F(SessionTest, EveryReadAsksTheStoreTwiceForThisProcess) {
    props->values["PropsString"] = "A=1;";
    EXPECT_EQ(GetPropsString(), "A=1;");
    ASSERT_EQ(props->reads.size(), 2u);
    EXPECT_EQ(props->reads[0], std::make_pair(GetCurrentProcessId(), std::string("PropsString")));
    EXPECT_EQ(props->reads[1], props->reads[0]);
    EXPECT_EQ(storesMade, 1);
    props->values["PropsString"] = "A=2;";
    EXPECT_EQ(GetPropsString(), "A=2;");  // a change between calls is seen
    props->values.erase("PropsString");
    EXPECT_EQ(GetPropsString(), "");
}

TEST_F(SessionTest, AnObjectPropertyComesBackAsThatObject) {
    auto held = std::make_shared<CsWinFake>();
    props->values["Thing"] = held;
    EXPECT_EQ(GetShareProperty("Thing").ObjectValue(), held);
}

TEST_F(SessionTest, ConnectingLogsTheNewObjectIn) {
    props->values["PropsString"] = "Store=/s.db;Session=t;";
    int made = 0;
    auto session = RegisterShared<CsWinFake>(progid::kCsWin, &made);
    ConnectCsWin();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(Component().CsWinSession, session);
    EXPECT_EQ(session->login->sets, (std::vector<std::string>{"SystemName=bb", "sDsn=Store=/s.db;Session=t;"}));
}

// A session object that gives no login fails as any use of Nothing does, and stays stored like any session
// object whose login could not be completed.
TEST_F(SessionTest, ASessionObjectWithoutALoginFailsAsNothingDoes) {
    struct WithoutLogin : CsWinFake {
        std::shared_ptr<CsLogin> Login() override { return nullptr; }
    };
    props->values["PropsString"] = "Store=/s.db;Session=t;";
    auto session = std::make_shared<WithoutLogin>();
    ComponentRegistry::Instance().Register(std::string(progid::kCsWin), [session] { return session; });
    try {
        ConnectCsWin();
        FAIL() << "connected without a login";
    } catch (const ComError& err) {
        EXPECT_EQ(err.Number(), errc::kObjectNotSet);
    }
    EXPECT_EQ(Component().CsWinSession, session);
}

TEST_F(SessionTest, FailuresReachTheCaller) {
    ComponentRegistry::Instance().Unregister(progid::kShareProps);
    EXPECT_THROW(GetPropsString(), ComError);
    EXPECT_THROW(ConnectCsWin(), ComError);  // no session object registered
    RegisterShared<CsWinFake>(progid::kCsWin);
    EXPECT_THROW(ConnectCsWin(), ComError);  // created and stored, but the session string cannot be read
    EXPECT_NE(Component().CsWinSession, nullptr);
}

}  // namespace
}  // namespace torvane
