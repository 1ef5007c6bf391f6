/*
 * Checks base64 encoding into CR LF lines and decoding that skips foreign characters. Most tests
 * go through the string functions, which take and give whole strings; the last one calls the forms
 * that write to a vector owned by the caller. The two parameter tables each pair an input with its
 * expected result, so a new case is one more entry.
 */
#include "platform/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace talvoren {
namespace {

struct Vector {
    std::string bytes;
    std::string encoded;
};

class Base64Rfc4648 : public ::testing::TestWithParam<Vector> {};

// The test vectors of RFC 4648 section 10; a line ends with CR LF when the input length is a
// multiple of 3.
TEST_P(Base64Rfc4648, EncodesAndDecodes) {
    EXPECT_EQ(base64_encode_string(GetParam().bytes, 76), GetParam().encoded);
    EXPECT_EQ(base64_decode_string(GetParam().encoded), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Vectors, Base64Rfc4648,
                         ::testing::Values(Vector{"", ""}, Vector{"f", "Zg=="},
                                           Vector{"fo", "Zm8="}, Vector{"foo", "Zm9v\r\n"},
                                           Vector{"foob", "Zm9vYg=="}, Vector{"fooba", "Zm9vYmE="},
                                           Vector{"foobar", "Zm9vYmFy\r\n"}));

TEST(Base64Encode, UsesWholeAlphabetAndKeepsBinaryBytes) {
    // 0xFB 0xFF 0xBF is 111110 111111 111110 111111: the two last alphabet characters.
    EXPECT_EQ(base64_encode_string("\xFB\xFF\xBF", 76), "+/+/\r\n");
    // The explicit length is needed because a string built from the bare literal would end at its
    // first NUL and be empty.
    EXPECT_EQ(base64_encode_string(std::string("\0\0\0", 3), 76), "AAAA\r\n");
    EXPECT_EQ(base64_decode_string("+/+/"), "\xFB\xFF\xBF");
}

// At 76 characters a line holds 76 / 4 = 19 groups, that is 19 * 3 = 57 bytes, and its CR LF
// brings it to 78 characters. Byte 58 opens a second line with the padded group "YQ==", which gets
// no line end because that line is not full.
TEST(Base64Encode, BreaksLinesAfterLineLengthOverFourGroups) {
    const std::string line_of_57(57, 'a');
    const std::string full_line = base64_encode_string(line_of_57, 76);
    ASSERT_EQ(full_line.size(), 78u);
    EXPECT_EQ(full_line.substr(76), "\r\n");

    const std::string encoded_58 = base64_encode_string(std::string(58, 'a'), 76);
    ASSERT_EQ(encoded_58.size(), 78u + 4u);
    EXPECT_EQ(encoded_58.substr(0, 78), full_line);
    EXPECT_EQ(encoded_58.substr(78), "YQ==");
}

// A length below 4, even zero or negative, still puts one group on a line, so a padded last group
// is followed by CR LF too. A length of 8 gives two groups a line.
TEST(Base64Encode, ShortLineLengthBreaksAfterEveryGroup) {
    for (int line_length : {0, 3, -8}) {
        EXPECT_EQ(base64_encode_string("abcab", line_length), "YWJj\r\nYWI=\r\n") << line_length;
    }
    EXPECT_EQ(base64_encode_string("abcabc", 8), "YWJjYWJj\r\n");
    EXPECT_EQ(base64_encode_string("abcabcabc", 8), "YWJjYWJj\r\nYWJj\r\n");
}

struct Lenient {
    std::string text;
    std::string bytes;
};

class Base64DecodeLenient : public ::testing::TestWithParam<Lenient> {};

TEST_P(Base64DecodeLenient, SkipsEverythingOutsideTheAlphabet) {
    EXPECT_EQ(base64_decode_string(GetParam().text), GetParam().bytes);
}

// Padding is skipped like any other foreign character and does not end the text: "YQ==YQ==" reads
// as "YQYQ", whose 24 bits are the bytes 0x61 0x06 0x10. Leftover bits short of a byte are
// dropped, so "Y" with its 6 bits gives nothing and "YWI" with 18 bits gives two bytes.
INSTANTIATE_TEST_SUITE_P(Texts, Base64DecodeLenient,
                         ::testing::Values(Lenient{"YWJj", "abc"}, Lenient{"YWJ j", "abc"},
                                           Lenient{"YW\r\nJj", "abc"}, Lenient{"YWI=", "ab"},
                                           Lenient{"YWI", "ab"}, Lenient{"YQ", "a"},
                                           Lenient{"Y", ""}, Lenient{"YQ==YQ==", "a\x06\x10"},
                                           Lenient{"Y\xC3\xA9WJj\x80", "abc"},
                                           Lenient{"-_.,!\r\n== \t", ""}, Lenient{"", ""}));

// Both functions replace what the vector held instead of appending to it, even when the input is
// empty.
TEST(Base64Decode, ClearsOutputFirst) {
    std::vector<std::uint8_t> output{1, 2, 3};
    base64_decode({'Y', 'Q', '='}, output);
    EXPECT_EQ(output, (std::vector<std::uint8_t>{'a'}));
    std::vector<char> text{'x'};
    base64_encode({}, text, 76);
    EXPECT_TRUE(text.empty());
}

}  // namespace
}  // namespace talvoren
