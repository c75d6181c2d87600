#include "calc/answer_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvane::calc {
namespace {

std::string Key(std::string_view function, std::string_view context, std::vector<Variant> args) {
    const auto key = AnswerKey(function, context, args);
    EXPECT_TRUE(key.has_value());
    return key.value_or("");
}

TEST(AnswerCacheTest, CallsThatDifferInAnyPartHaveDifferentKeys) {
    const std::string base = Key("CS_REF_F", "1|2024|6", {Variant("M01"), Variant("RMB"), Variant(1.0)});
    const std::vector<std::string> others = {
        Key("ITEM", "1|2024|6", {Variant("M01"), Variant("RMB"), Variant(1.0)}),
        Key("CS_REF_F", "1|2024|7", {Variant("M01"), Variant("RMB"), Variant(1.0)}),
        Key("CS_REF_F", "2|2024|6", {Variant("M01"), Variant("RMB"), Variant(1.0)}),   // another session
        Key("CS_REF_F", "1|2024|6", {Variant("M01"), Variant("RMB"), Variant("1")}),   // a text, not a number
        Key("CS_REF_F", "1|2024|6", {Variant("M01"), Variant("RMB"), Variant(1.0000000000000002)}),
        Key("CS_REF_F", "1|2024|6", {Variant("M01"), Variant("RMB"), Variant()}),
        Key("CS_REF_F", "1|2024|6", {Variant("M01R"), Variant("MB"), Variant(1.0)}),   // the same letters, split apart
        Key("CS_REF_F", "1|2024|6", {Variant("M01"), Variant("RMB"), Variant::Error(2042)}),
        Key("CS_REF_F", "1|2024|6", {Variant("M01"), Variant("RMB"), Variant::Error(2007)}),
    };
    for (size_t i = 0; i < others.size(); ++i) {
        EXPECT_NE(others[i], base) << i;
        for (size_t j = i + 1; j < others.size(); ++j) EXPECT_NE(others[i], others[j]) << i << " " << j;
    }
    EXPECT_EQ(Key("CS_REF_F", "1|2024|6", {Variant("M01"), Variant("RMB"), Variant(1.0)}), base);
}

TEST(AnswerCacheTest, ACallWithARangeOrAnObjectIsNeverKept) {
    EXPECT_FALSE(AnswerKey("CS_REF_F", "", {Variant(VariantArray::Vector({Variant(1.0)}))}).has_value());
    EXPECT_FALSE(AnswerKey("CS_REF_F", "", {Variant(nullptr)}).has_value());
}

TEST(AnswerCacheTest, AKeptAnswerIsGivenUntilTheAnswersAreForgotten) {
    ForgetAnswers();
    const std::string key = Key("ITEM", "ctx", {Variant("1001")});
    EXPECT_FALSE(KeptAnswer(key).has_value());
    KeepAnswer(key, Variant(150000.0));
    ASSERT_TRUE(KeptAnswer(key).has_value());
    EXPECT_EQ(*KeptAnswer(key), Variant(150000.0));
    ForgetAnswers();
    EXPECT_FALSE(KeptAnswer(key).has_value());
}

}  // namespace
}  // namespace torvane::calc
