// The value encoder: every kind encodes into text that decodes to the same value; what it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/automation/com_error.h"
#include "suite/sheet_components/mem_file_encoder.h"

namespace torvane::suite {
namespace {

TEST(MemFileEncoderTest, EncodesEveryKindIntoTextThatDecodesToTheSameValue) {
    struct Case {
        Variant value;
        const char* encoded;
    } cases[] = {
        {int16_t(8), "I8"},
        {int16_t(-100), "I-100"},
        {int32_t(2008), "L2008"},
        {int32_t(-2147483647 - 1), "L-2147483648"},
        {0.5, "F0.5"},
        {-1e300, "F-1e+300"},
        {true, "BTRUE"},
        {false, "BFALSE"},
        {Date::FromCivil(2008, 5, 31), "D2008-05-31"},
        {Date::FromCivil(100, 1, 1), "D0100-01-01"},
        {Date(39599.5), "D39599.5"},
        {" ", "S%20"},
        {"N", "SN"},
        {"", "S"},
        {"报", "S%E6%8A%A5"},
        {"say \"hi\"=1%", "Ssay%20%22hi%22%3D1%25"},
        {"a-b.c_d~e", "Sa-b.c_d~e"},
    };
    MemFileEncoder encoder;
    for (const auto& c : cases) {
        Variant value = c.value;
        encoder.Encode(value);
        EXPECT_EQ(value, Variant(c.encoded)) << c.value;
        const std::string& text = value.StringValue();
        EXPECT_EQ(text.find_first_of("\" "), std::string::npos) << text;
        encoder.Decode(value);
        EXPECT_EQ(value, c.value) << c.encoded;
        Variant prefixed = "ENCODE_" + std::string(c.encoded);
        encoder.Decode(prefixed);
        EXPECT_EQ(prefixed, c.value) << c.encoded;
    }
}

TEST(MemFileEncoderTest, RefusesWhatItCannotEncodeOrDecode) {
    MemFileEncoder encoder;
    for (Variant value : {Variant(), Variant::Null(), Variant(Bytes{1}), Variant::Error(2007), Variant(std::nan(""))}) {
        EXPECT_THROW(encoder.Encode(value), ComError) << value;
    }
    for (const char* text : {"", "ENCODE_", "X1", "I", "I70000", "L1.5", "Fabc", "Finf", "Byes", "D2008-02-30",
                             "D99999999", "S%2", "S%ZZ", "Sa b", "S%FF", "I 8"}) {
        Variant value = text;
        EXPECT_THROW(encoder.Decode(value), ComError) << text;
        EXPECT_EQ(value, Variant(text)) << "a refused text stays as it was";
    }
    Variant number = 5;
    EXPECT_THROW(encoder.Decode(number), ComError);
}

}  // namespace
}  // namespace torvane::suite
