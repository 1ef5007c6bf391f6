/*
 * Checks conversion between UTF-8 and UTF-16 in both directions, with tables of cases feeding
 * parameterized tests. Valid texts must convert exactly each way. Malformed ones must make the
 * checked functions fail with error 604 and the position of the fault, while the plain functions
 * return an empty string for the same input. The last tests fix where a conversion stops: at the
 * first NUL, at a given length or at the end of the view.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace talvoren {
namespace {

// The name becomes part of the generated test's name, so it must be unique in its table and hold
// only letters, digits and underscores.
struct RoundTrip {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

class TextRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(TextRoundTrip, ConvertsBothWays) {
    EXPECT_EQ(wide_from_utf8(GetParam().utf8), GetParam().utf16);
    EXPECT_EQ(utf8_from_wide(GetParam().utf16), GetParam().utf8);
}

// Byte sequences written out by hand from the code points.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextRoundTrip,
    ::testing::Values(RoundTrip{"empty", "", u""},
                      RoundTrip{"ascii", "abc/def.json", u"abc/def.json"},
                      RoundTrip{"two_byte", "\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
                      RoundTrip{"cyrillic", "\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0",
                                u"\u041F\u0430\u043F\u043A\u0430"},
                      RoundTrip{"japanese", "\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xAB\xE3\x83\x80",
                                u"\u30D5\u30A9\u30EB\u30C0"},
                      RoundTrip{"largest_bmp", "\xEF\xBF\xBF", u"\uFFFF"},
                      RoundTrip{"astral_pair", "\xF0\x9F\x8E\x9E", u"\U0001F39E"},
                      RoundTrip{"largest", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"}),
    [](const auto& info) { return std::string(info.param.name); });

// The offset is where the bad sequence starts, not where decoding had to give up: "a\xC3" ends
// after byte 1, and the lead byte at 1 is reported.
struct Malformed {
    const char* name;
    std::string bytes;
    std::size_t offset;
};

class MalformedUtf8 : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedUtf8, IsRejectedNotReplaced) {
    const auto converted = checked_wide_from_utf8(GetParam().bytes);
    ASSERT_FALSE(converted);
    EXPECT_EQ(converted.error().value(), 604);
    EXPECT_EQ(converted.error().message(),
              "Talvoren error: malformed UTF-8 at byte " + std::to_string(GetParam().offset));
    // The plain forms drop the whole text, not just the bad part: "ab\x80" gives an empty string
    // although "ab" is valid.
    EXPECT_EQ(wide_from_utf8(GetParam().bytes), u"");
    EXPECT_EQ(wide_from_utf8_chars(GetParam().bytes.data(), GetParam().bytes.size()), u"");
}

// Some rows would decode to a number if the rules were not enforced. C0 AF gives 0x2F, a slash
// that fits in one byte; ED A0 80 gives 0xD800, a surrogate; F4 90 80 80 gives 0x110000, one past
// the largest code point.
INSTANTIATE_TEST_SUITE_P(Sequences, MalformedUtf8,
                         ::testing::Values(Malformed{"stray_continuation", "ab\x80", 2},
                                           Malformed{"truncated_two_byte", "a\xC3", 1},
                                           Malformed{"truncated_three_byte", "\xE3\x83", 0},
                                           Malformed{"lead_then_ascii", "\xE3\x41\x41", 0},
                                           Malformed{"overlong_slash", "\xC0\xAF", 0},
                                           Malformed{"overlong_nul", "x\xC1\x80", 1},
                                           Malformed{"overlong_three_byte", "\xE0\x80\xAF", 0},
                                           Malformed{"overlong_four_byte", "\xF0\x8F\xBF\xBF", 0},
                                           Malformed{"surrogate_high", "\xED\xA0\x80", 0},
                                           Malformed{"surrogate_low", "ok\xED\xBF\xBF", 2},
                                           Malformed{"beyond_10FFFF", "\xF4\x90\x80\x80", 0},
                                           Malformed{"lead_F8", "\xF8\x88\x80\x80\x80", 0},
                                           Malformed{"byte_FF", "\xFF", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Here the offset counts 16-bit units, not bytes or characters.
struct MalformedWide {
    const char* name;
    std::u16string units;
    std::size_t offset;
};

class MalformedUtf16 : public ::testing::TestWithParam<MalformedWide> {};

TEST_P(MalformedUtf16, IsRejected) {
    const auto converted = checked_utf8_from_wide(GetParam().units);
    ASSERT_FALSE(converted);
    EXPECT_EQ(converted.error().value(), 604);
    EXPECT_EQ(converted.error().message(),
              "Talvoren error: malformed UTF-16 at unit " + std::to_string(GetParam().offset));
    EXPECT_EQ(utf8_from_wide(GetParam().units), "");
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, MalformedUtf16,
    ::testing::Values(
        MalformedWide{"lone_high_at_end", std::u16string(u"ab") + char16_t(0xD83C), 2},
        MalformedWide{"high_then_letter", std::u16string{char16_t(0xD83C), u'a'}, 0},
        MalformedWide{"lone_low", std::u16string{u'a', char16_t(0xDF9E)}, 1},
        MalformedWide{"two_highs", std::u16string{char16_t(0xD83C), char16_t(0xD83C)}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The explicit length 5 keeps the NUL and "cd" in the input; built from the literal alone, the
// string would already end at "ab".
TEST(Text, ConvertsUpToFirstNul) {
    EXPECT_EQ(wide_from_utf8(std::string("ab\0cd", 5)), u"ab");
    EXPECT_EQ(utf8_from_wide(std::u16string(u"ab\0cd", 5)), "ab");
    // The checked forms take the whole view.
    EXPECT_EQ(checked_wide_from_utf8(std::string_view("ab\0cd", 5)).value(),
              std::u16string(u"ab\0cd", 5));
}

// A length of 0 means "read up to the NUL", not "convert nothing", and a null pointer gives an
// empty string even with a length of 4.
TEST(Text, CharsConvertExactLengthOrUpToNul) {
    EXPECT_EQ(wide_from_utf8_chars("abcdef", 3), u"abc");
    EXPECT_EQ(wide_from_utf8_chars("abcdef", 0), u"abcdef");
    EXPECT_EQ(wide_from_utf8_chars(nullptr, 4), u"");
    // A cut through a multi-byte character is malformed, not half a character.
    EXPECT_EQ(wide_from_utf8_chars("\xC3\xA9", 1), u"");
}

}  // namespace
}  // namespace talvoren
