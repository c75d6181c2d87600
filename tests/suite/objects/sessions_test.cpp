// Sessions in the store: login, wrong passwords, what the store keeps, expiry and logout, rights.
#include "suite/objects/sessions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/automation/component_registry.h"
#include "platform/automation/date_functions.h"
#include "platform/suite/prog_ids.h"
#include "platform/suite/rpt_content_info.h"
#include "suite/admin/suite_admin.h"
#include "suite/calls/property_store.h"
#include "suite/calls/session_string.h"
#include "suite/objects/cs_retrieve_object.h"
#include "suite/store/store_error.h"
#include "suite/store/store_pool.h"
#include "suite/suite_fixture.h"
#include "support/pg_cluster.h"

namespace torvane::suite {
namespace {

class SessionsTest : public testing::SuiteTest {};

int32_t ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const ComError& error) {
        return error.Number();
    }
    return 0;
}

TEST_P(SessionsTest, LoginPublishesASessionStringThatNamesTheStoreAndTheLanguage) {
    const std::string props = Login(store, "viewer", "viewer-password", "EN");
    EXPECT_EQ(ReadProcessProperty(kPropsStringProperty), Variant(props));
    EXPECT_EQ(ReadProcessProperty(kLanguageProperty), Variant("EN"));
    const auto parsed = ParseSessionString(props);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->store, store);
    EXPECT_EQ(parsed->language, "EN");
    EXPECT_EQ(parsed->token.size(), 64u);
    EXPECT_EQ(props, "Store=" + store + ";Session=" + parsed->token + ";Language=EN;");

    const Session session = Session::Open(props);
    EXPECT_EQ(session.Info().userName, "viewer");
    EXPECT_EQ(session.CompanyNum(), "01");
}

TEST_P(SessionsTest, AWrongUserOrPasswordFailsAlikeAndPublishesNothing) {
    PublishProcessProperty(kPropsStringProperty, Variant());
    for (const auto& [user, password] : {std::pair{"viewer", "wrong"}, {"nobody", "viewer-password"}, {"viewer", ""}}) {
        try {
            (void)Login(store, user, password, "CHS");
            ADD_FAILURE() << user;
        } catch (const ComError& error) {
            EXPECT_EQ(error.Number(), suite_errc::kSessionInvalid);
            EXPECT_EQ(error.Description(), "用户名或密码不正确。");
        }
    }
    EXPECT_TRUE(ReadProcessProperty(kPropsStringProperty).IsEmpty());
}

TEST_P(SessionsTest, TheStoreKeepsNeitherTheTokenNorThePassword) {
    const std::string props = Login(store, "keeper", "keeper-password", "CHS");
    const std::string token = ParseSessionString(props)->token;
    ResetStorePool();  // folds the log into the file
    std::stringstream bytes;
    if (OnServer()) {
        bytes << testing::PgCluster::Shared()->Dump(database);
    } else {
        std::ifstream in(store, std::ios::binary);
        bytes << in.rdbuf();
    }
    EXPECT_EQ(bytes.str().find(token), std::string::npos);
    EXPECT_EQ(bytes.str().find("keeper-password"), std::string::npos);
    EXPECT_NE(bytes.str().find("$argon2id$"), std::string::npos);
}

TEST_P(SessionsTest, SessionsEndByExpiryLogoutOrANewPassword) {
    EXPECT_EQ(ErrorOf([&] { (void)Session::Open(keeperProps); }), 0);
    SetClockForTests(DateAdd("d", 1, Now()));
    EXPECT_EQ(ErrorOf([&] { (void)Session::Open(keeperProps); }), suite_errc::kSessionInvalid);
    EXPECT_FALSE(SessionHoldsRight(keeperProps, 65536));
    SetClockForTests(std::nullopt);

    // Each session is checked once before it ends, so that one found valid before is not taken as valid still.
    const std::string props = Login(store, "keeper", "keeper-password", "CHS");
    EXPECT_EQ(ErrorOf([&] { (void)Session::Open(props); }), 0);
    Logout(props);
    EXPECT_EQ(ErrorOf([&] { (void)Session::Open(props); }), suite_errc::kSessionInvalid);
    EXPECT_TRUE(ReadProcessProperty(kPropsStringProperty).IsEmpty());

    const std::string other = Login(store, "viewer", "viewer-password", "CHS");
    EXPECT_EQ(ErrorOf([&] { (void)Session::Open(other); }), 0);
    admin::SetPassword(store, "viewer", "a new one");
    EXPECT_EQ(ErrorOf([&] { (void)Session::Open(other); }), suite_errc::kSessionInvalid);
    EXPECT_EQ(ErrorOf([&] { (void)Login(store, "viewer", "a new one", "CHS"); }), 0);
}

TEST_P(SessionsTest, MalformedSessionStringsOpenNoSession) {
    for (const std::string& props : {std::string(), std::string("Language=CHS;"), "Store=" + store + ";",
                                     std::string("Store=relative.db;Session=x;"), "Store=" + store + "x;Session=x;",
                                     "Session=" + ParseSessionString(keeperProps)->token + ";"})
        EXPECT_NE(ErrorOf([&] { (void)Session::Open(props); }), 0) << props;
}

// A lookup on a server takes the session as the call before found it and checks it in the lookup's own
// round trip: what changed in the meantime counts all the same.
TEST_P(SessionsTest, ALookupSeesALogoutARevokedRightAndAChangedCatalogueAtOnce) {
    testing::SaveThroughSession(keeperProps, 2024, 5, testing::StoredContent("stored"));
    const std::string filter = " FRptGroupID=1 and FCompanyNum='01' and FCurrencyID=1 and FYear=2024 and FPeriod=5";
    auto info = CreateObject<RptContentInfo>(progid::kRptContentInfo);
    CsRetrieveObject retrieve;
    const auto content = [&] {
        int32_t year = 2024, period = 5, id = testing::kMonthlyId, currency = testing::kRmb;
        Date day = Date::FromCivil(1900, 1, 1);
        std::string company = "01";
        return retrieve.GetCsData(keeperProps, year, period, day, id, currency, company);
    };
    for (int call = 0; call < 2; ++call) {
        EXPECT_TRUE(info->IsExists(keeperProps, filter));
        EXPECT_FALSE(content().IsNull());
    }

    for (const auto& right : admin::kRights) admin::Revoke(store, "keeper", right.code);
    EXPECT_EQ(ErrorOf([&] { (void)info->IsExists(keeperProps, filter); }), suite_errc::kRightRefused);
    EXPECT_EQ(ErrorOf([&] { (void)content(); }), suite_errc::kRightRefused);
    admin::Grant(store, "keeper", admin::RightCode("view"));
    EXPECT_TRUE(info->IsExists(keeperProps, filter));

    // The template leaves the company's catalogue: its data is no longer there for the company.
    EXPECT_FALSE(content().IsNull());
    OpenStore(store)->Execute("DELETE FROM catalogue WHERE FCompanyNum = '01' AND FRptGroupID = 1");
    EXPECT_TRUE(content().IsNull());

    EndSession(keeperProps);
    EXPECT_EQ(ErrorOf([&] { (void)info->IsExists(keeperProps, filter); }), suite_errc::kSessionInvalid);
    EXPECT_EQ(ErrorOf([&] { (void)content(); }), suite_errc::kSessionInvalid);
}

TEST_P(SessionsTest, RightsAreTheGrantedCodes) {
    EXPECT_TRUE(SessionHoldsRight(keeperProps, -32768));
    EXPECT_TRUE(SessionHoldsRight(viewerProps, 65536));
    EXPECT_FALSE(SessionHoldsRight(viewerProps, 8192));
    admin::Grant(store, "viewer", 8192);
    EXPECT_TRUE(SessionHoldsRight(viewerProps, 8192));
    admin::Revoke(store, "viewer", 65536);
    EXPECT_FALSE(SessionHoldsRight(viewerProps, 65536));
    EXPECT_FALSE(SessionHoldsRight("", 65536));
}

TORVANE_ON_BOTH_ENGINES(SessionsTest);

}  // namespace
}  // namespace torvane::suite
