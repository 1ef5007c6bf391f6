/*
 * Pins how an error pairs a numeric code with a message, and how messages are formatted. The
 * category supplies a text when the stored message is empty, while success or failure depends on
 * the code alone. The formatting tests cover the prefix and the length limit.
 */
#include "platform/error.h"

#include <gtest/gtest.h>

#include <string>
#include <system_error>

namespace talvoren {
namespace {

TEST(ErrorCategory, NameIsTalvoren) {
    EXPECT_STREQ(error_category().name(), "Talvoren");
    EXPECT_STREQ(make_error_code(605).category().name(), "Talvoren");
    EXPECT_EQ(&make_error_code(0).category(), &error_category());
}

struct CategoryText {
    int value;
    const char* text;
};

class ErrorMessageOfEmpty : public ::testing::TestWithParam<CategoryText> {};

TEST_P(ErrorMessageOfEmpty, FallsBackToCategoryText) {
    const Error error(make_error_code(GetParam().value), "");
    EXPECT_EQ(error.value(), GetParam().value);
    EXPECT_EQ(error.message(), GetParam().text);
}

// Among these codes only 0 and 300 have a text of their own. The rest, 602 and negative values
// included, share "Unknown error", so they need a stored message to say more.
INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorMessageOfEmpty,
    ::testing::Values(CategoryText{0, "OK"}, CategoryText{300, "Not supported format"},
                      CategoryText{400, "Unknown error"}, CategoryText{500, "Unknown error"},
                      CategoryText{602, "Unknown error"}, CategoryText{-1, "Unknown error"}));

TEST(Error, StoredMessageWins) {
    const Error error(make_error_code(604), "Preference db is read only");
    EXPECT_EQ(error.message(), "Preference db is read only");
}

// A true Error is a failure: any nonzero code counts, negative ones too, and a message beside code
// 0 does not make it one.
TEST(Error, TruthMeansFailureWhateverTheMessage) {
    EXPECT_FALSE(Error(make_error_code(0), "a note"));
    EXPECT_FALSE(Error());
    EXPECT_TRUE(Error(make_error_code(300), ""));
    EXPECT_TRUE(Error(make_error_code(-5), ""));
}

TEST(Error, DefaultIsSuccessWithEmptyMessage) {
    const Error error;
    EXPECT_EQ(error.value(), 0);
    EXPECT_EQ(error.message(), "OK");
    EXPECT_EQ(&error.code().category(), &error_category());
}

// The generic category does not consider its codes equal to conditions of another category, so the
// first match has to come from this category's own comparison, which looks at the value only.
TEST(ErrorCategory, ConditionMatchesCodeOfAnyCategoryBySameValue) {
    const std::error_condition condition(605, error_category());
    EXPECT_TRUE(std::error_code(605, std::generic_category()) == condition);
    EXPECT_TRUE(make_error_code(605) == condition);
    EXPECT_FALSE(std::error_code(604, std::generic_category()) == condition);
}

TEST(FormatErrorMessage, PrefixesFormattedText) {
    EXPECT_EQ(format_error_message("dir %s could not be created", "/a/b"),
              "Talvoren error: dir /a/b could not be created");
    EXPECT_EQ(format_message("%d-%s", 7, "x"), "7-x");
}

// The limit applies to the formatted text before the prefix is added, so the prefixed result here
// has 16 + 1023 = 1039 characters.
TEST(FormatErrorMessage, CutsAt1023CharactersBeforeThePrefix) {
    const std::string long_text(2000, 'q');
    EXPECT_EQ(format_error_message("%s", long_text.c_str()),
              "Talvoren error: " + std::string(1023, 'q'));
    EXPECT_EQ(format_message("%s", long_text.c_str()), std::string(1023, 'q'));
}

}  // namespace
}  // namespace talvoren
