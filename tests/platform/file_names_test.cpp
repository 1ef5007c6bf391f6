/*
 * Checks two text-only path helpers, one taking what follows the last separator and one dropping
 * an extension, with tables of inputs and expected results.
 */
#include "platform/file_names.h"

#include <gtest/gtest.h>

namespace talvoren {
namespace {

struct Case {
    const char* text;
    const char* expected;
};

class SubstringAfterLastSlash : public ::testing::TestWithParam<Case> {};

TEST_P(SubstringAfterLastSlash, GivesLastComponent) {
    EXPECT_EQ(substring_after_last(GetParam().text, '/'), GetParam().expected);
}

// Text without a slash comes back whole, while text ending in a slash gives an empty name.
INSTANTIATE_TEST_SUITE_P(Texts, SubstringAfterLastSlash,
                         ::testing::Values(Case{"profiles/bloom/index.json", "index.json"},
                                           Case{"index.json", "index.json"},
                                           Case{"profiles/bloom/", ""}, Case{"", ""},
                                           Case{"/", ""}));

class RemoveExtension : public ::testing::TestWithParam<Case> {};

TEST_P(RemoveExtension, DropsFromLastDot) {
    EXPECT_EQ(remove_extension(GetParam().text), GetParam().expected);
}

// The last dot counts wherever it stands, in a folder name too: "dir.old/file" is cut to "dir". A
// leading dot leaves nothing of ".hidden".
INSTANTIATE_TEST_SUITE_P(Texts, RemoveExtension,
                         ::testing::Values(Case{"index.json", "index"}, Case{"a.b.c", "a.b"},
                                           Case{"no_dot", "no_dot"}, Case{"dir.old/file", "dir"},
                                           Case{".hidden", ""}, Case{"", ""}));

TEST(SubstringAfterLast, OtherSeparator) {
    EXPECT_EQ(substring_after_last("com.talvoren.bloom", '.'), "bloom");
}

}  // namespace
}  // namespace talvoren
