// Text helpers: trimming blanks only, Unicode case, case-insensitive find and replace.
#include "platform/automation/text.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

TEST(TextTest, TrimRemovesBlanksOnly) {
    EXPECT_EQ(Trim("  a b  "), "a b");
    EXPECT_EQ(Trim("\ta\t"), "\ta\t");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim("　专案　"), "　专案　");  // an ideographic space is no blank
    EXPECT_EQ(LTrim("  a "), "a ");
    EXPECT_EQ(RTrim("  a "), "  a");
}

TEST(TextTest, CaseFollowsUnicode) {
    EXPECT_EQ(UCase("abc"), "ABC");
    EXPECT_EQ(UCase("straße"), "STRASSE");
    EXPECT_EQ(UCase("ärger"), "ÄRGER");
    EXPECT_EQ(UCase("月报"), "月报");
    EXPECT_TRUE(EqualsNoCase("Language", "LANGUAGE"));
    EXPECT_TRUE(EqualsNoCase("Ärger", "äRGER"));
    EXPECT_FALSE(EqualsNoCase("abc", "abd"));
}

TEST(TextTest, FindAndReplaceWithoutRegardToCase) {
    EXPECT_EQ(FindNoCase("X=1;language=en", "LANGUAGE="), 4u);
    EXPECT_EQ(FindNoCase("ÄÖx", "öX"), 2u);
    EXPECT_EQ(FindNoCase("abc", "d"), std::string::npos);
    EXPECT_EQ(ReplaceNoCase("Project and PROJECT projects", "project", "Item"), "Item and Item Items");
    EXPECT_EQ(ReplaceNoCase("專案清單", "專案", "項目"), "項目清單");
}

}  // namespace
}  // namespace torvane
