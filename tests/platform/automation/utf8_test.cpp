#include "platform/automation/utf8.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

struct SequenceCase {
    std::string_view text;
    size_t length;  // of the sequence at the start, 0 for none
};

TEST(Utf8Test, ReadsWellFormedSequencesOnlyAndTheValidatorAgrees) {
    const SequenceCase cases[] = {
        {"a", 1},
        {std::string_view("\0", 1), 1},
        {"\xC2\xA9", 2},
        {"收", 3},
        {"\xF0\x9F\x98\x80", 4},
        {"\xF4\x8F\xBF\xBF", 4},  // U+10FFFF
        {"\x80", 0},              // a stray continuation byte
        {"\xC0\xAF", 0},          // overlong
        {"\xE0\x9F\xBF", 0},      // overlong
        {"\xF0\x8F\xBF\xBF", 0},  // overlong
        {"\xED\xA0\x80", 0},      // a surrogate
        {"\xF4\x90\x80\x80", 0},  // past U+10FFFF
        {"\xF5\x80\x80\x80", 0},
        {"\xE6\x94", 0},  // cut off
        {"\xE6\x94"
         "a",
         0},
    };
    for (const auto& [text, length] : cases) {
        EXPECT_EQ(Utf8SequenceLength(text, 0), length) << testing::PrintToString(text);
        EXPECT_EQ(IsValidUtf8(text), length == text.size()) << testing::PrintToString(text);
        // The same within a long ASCII text, where the validator steps eight bytes at a time.
        const std::string within = "abcdefghij" + std::string(text) + "klmnopqrstuvwxyz";
        EXPECT_EQ(Utf8SequenceLength(within, 10), length) << testing::PrintToString(text);
        EXPECT_EQ(IsValidUtf8(within), length == text.size()) << testing::PrintToString(text);
    }
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_EQ(Utf8SequenceLength("a", 1), 0u);
}

TEST(Utf8Test, ReplacesEachByteOutOfPlaceAndKeepsTheRest) {
    EXPECT_EQ(ReplaceInvalidUtf8("收入表"), "收入表");
    EXPECT_EQ(ReplaceInvalidUtf8("a\xE6\x94"
                                 "b\xFF"),
              "a\xEF\xBF\xBD\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    EXPECT_EQ(ReplaceInvalidUtf8("\xED\xA0\x80收"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD收");
}

TEST(Utf8Test, CountsAndStepsByCharacter) {
    const std::string_view text = "a收\xF0\x9F\x98\x80z";
    EXPECT_EQ(CharacterCount(text), 4u);
    EXPECT_EQ(CharacterOffset(text, 0), 0u);
    EXPECT_EQ(CharacterOffset(text, 1), 1u);
    EXPECT_EQ(CharacterOffset(text, 2), 4u);
    EXPECT_EQ(CharacterOffset(text, 3), 8u);
    EXPECT_EQ(CharacterOffset(text, 4), text.size());
    EXPECT_EQ(CharacterOffset(text, 99), text.size());
    EXPECT_EQ(NextCharacter(text, 0), 1u);
    EXPECT_EQ(NextCharacter(text, 1), 4u);
    EXPECT_EQ(NextCharacter(text, 8), text.size());
}

}  // namespace
}  // namespace torvane
