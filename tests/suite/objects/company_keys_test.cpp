// The key pairs of the exchange: what a public key file must hold to be pinned, and a key file that is no
// longer its owner's alone is not used.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "suite/admin/suite_admin.h"
#include "suite/calls/refusal.h"
#include "suite/objects/companies.h"
#include "suite/objects/company_keys.h"
#include "suite/store/store_error.h"
#include "suite/store/store_pool.h"
#include "suite/suite_fixture.h"

namespace torvane::suite {
namespace {

namespace fs = std::filesystem;

class CompanyKeysTest : public testing::SuiteTest {};

TEST_P(CompanyKeysTest, APublicKeyFileRoundTripsAndAnythingElseIsRefused) {
    auto store = OpenStore(this->store);
    const auto own = OwnKeys(*store, "01");
    ASSERT_TRUE(own);
    const PublicKeys read = ParsePublicKeyFile(PublicKeyFileText(*own, "华东分公司"));
    EXPECT_EQ(read.company, "01");
    EXPECT_EQ(read.keyId, own->keyId);
    EXPECT_EQ(read.sign, own->sign);
    EXPECT_EQ(read.box, own->box);
    EXPECT_EQ(Fingerprint(read), Fingerprint(*own));

    const std::string wrong[] = {
        "",
        "not json",
        R"({"format":"torvane-public-keys","version":"1","company":"01"})",
        R"({"format":"torvane-secret-keys","version":1})",
        R"({"format":"torvane-public-keys","version":1,"company":"01","key":"0123456789abcdef","sign":"AAAA","box":"AAAA"})",
        R"({"format":"torvane-public-keys","version":1,"company":"","key":"x","sign":5,"box":null})",
    };
    for (const auto& text : wrong) {
        try {
            (void)ParsePublicKeyFile(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const ComError& error) {
            EXPECT_EQ(error.Number(), suite_errc::kBadInput) << text;
        }
    }
}

TEST_P(CompanyKeysTest, AKeyFileThatOthersMayReadIsNotUsed) {
    auto store = OpenStore(this->store);
    const auto own = OwnKeys(*store, "01");
    ASSERT_TRUE(OwnSecretKeys(*store, "01", own->keyId));
    fs::permissions(KeyFilePath(*store), fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
    try {
        (void)OwnSecretKeys(*store, "01", own->keyId);
        ADD_FAILURE() << "a key file that others may read was used";
    } catch (const ComError& error) {
        EXPECT_NE(error.Description().find("chmod 600"), std::string::npos) << error.Description();
    }
}

TEST_P(CompanyKeysTest, AMissingKeyFileIsAnErrorThatSaysWhereAndANewOneIsMadeOnlyOnRequest) {
    fs::path path;
    {
        auto store = OpenStore(this->store);
        path = KeyFilePath(*store);
    }
    fs::remove(path);
    // The text says where the file was looked for; the code lets the host tell how to start a new one.
    const auto failure = [&](const std::function<void()>& act) {
        try {
            act();
        } catch (const ComError& error) {
            const Refusal* refused = RefusalOf(error);
            const bool coded = refused && std::get_if<refusal::NoKeyFile>(refused) &&
                               std::get<refusal::NoKeyFile>(*refused).path == path.string();
            return error.Description() + (coded ? "" : " (without the code of a missing key file)");
        }
        return std::string("nothing refused");
    };
    for (const std::string& text : {failure([&] { admin::AddCompany(this->store, "05", "华北分公司", "00"); }),
                                    failure([&] { (void)admin::RotateKey(this->store, "01"); }), failure([&] {
                                        auto store = OpenStore(this->store);
                                        (void)OwnSecretKeys(*store, "01", OwnKeys(*store, "01")->keyId);
                                    })}) {
        EXPECT_NE(text.find("找不到密钥文件 " + path.string()), std::string::npos) << text;
        EXPECT_EQ(text.find("(without the code"), std::string::npos) << text;
    }
    EXPECT_FALSE(fs::exists(path));
    auto store = OpenStore(this->store);
    EXPECT_FALSE(FindCompany(*store, "05"));

    admin::AddCompany(this->store, "05", "华北分公司", "00", /*newKeyFile=*/true);
    EXPECT_TRUE(OwnSecretKeys(*store, "05", OwnKeys(*store, "05")->keyId));
}

TORVANE_ON_BOTH_ENGINES(CompanyKeysTest);

}  // namespace
}  // namespace torvane::suite
