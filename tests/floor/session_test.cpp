// The session context: the shared property read for this process and the consolidation session object's login.
#include "floor/session.h"

#include <gtest/gtest.h>

#include "platform/os/os.h"
#include "support/fake_suite.h"

namespace torvane {
namespace {

using testing::CallsTo;
using testing::FakeCsWin;
using testing::FakeShareProps;
using testing::RegisterFake;

class SessionTest : public testing::SuiteFixture {
protected:
    std::shared_ptr<FakeShareProps> props = RegisterFake<FakeShareProps>(progid::kShareProps);
};

TEST_F(SessionTest, EveryReadAsksTheStoreTwiceForThisProcess) {
    props->values["PropsString"] = "A=1;";
    EXPECT_EQ(GetPropsString(), "A=1;");
    const auto reads = CallsTo("ShareProps", "getproperty");
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].args, (std::vector<Variant>{GetCurrentProcessId(), "PropsString"}));
    EXPECT_EQ(reads[1].args, reads[0].args);
    EXPECT_EQ(props->created, 1);
    props->values["PropsString"] = "A=2;";
    EXPECT_EQ(GetPropsString(), "A=2;");  // a change between calls is seen
    props->values.erase("PropsString");
    EXPECT_EQ(GetPropsString(), "");
}

TEST_F(SessionTest, AnObjectPropertyComesBackAsThatObject) {
    auto held = std::make_shared<FakeCsWin>();
    props->values["Thing"] = held;
    EXPECT_EQ(GetShareProperty("Thing").ObjectValue(), held);
}

TEST_F(SessionTest, ConnectingLogsTheNewObjectIn) {
    props->values["PropsString"] = "Store=/s.db;Session=t;";
    auto session = RegisterFake<FakeCsWin>(progid::kCsWin);
    ConnectCsWin();
    EXPECT_EQ(session->created, 1);
    EXPECT_EQ(Component().CsWinSession, session);
    EXPECT_EQ(testing::CallTexts("CsLogin"),
              (std::vector<std::string>{"CsLogin.SetSystemName(String \"bb\")",
                                        "CsLogin.SetsDsn(String \"Store=/s.db;Session=t;\")"}));
}

// A session object that gives no login fails as any use of Nothing does, and stays stored like any session
// object whose login could not be completed.
TEST_F(SessionTest, ASessionObjectWithoutALoginFailsAsNothingDoes) {
    struct WithoutLogin : FakeCsWin {
        std::shared_ptr<CsLogin> Login() override { return nullptr; }
    };
    props->values["PropsString"] = "Store=/s.db;Session=t;";
    auto session = RegisterFake<WithoutLogin>(progid::kCsWin);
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
    RegisterFake<FakeCsWin>(progid::kCsWin);
    EXPECT_THROW(ConnectCsWin(), ComError);  // created and stored, but the session string cannot be read
    EXPECT_NE(Component().CsWinSession, nullptr);
}

}  // namespace
}  // namespace torvane
