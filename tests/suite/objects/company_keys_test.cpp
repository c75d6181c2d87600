// The key pairs of the exchange: what a public key file must hold to be pinned, and a key file that is no
// longer its owner's alone is not used.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

TORVANE_ON_BOTH_ENGINES(CompanyKeysTest);

}  // namespace
}  // namespace torvane::suite
