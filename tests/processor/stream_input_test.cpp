/*
 * Checks the list behind StreamInput: adding spaces, reading them by position, finding them by id
 * or name, and falling back to a default space. Lookups return a position or -1, and get_space
 * answers any position outside the list with the default, so a failed lookup can be passed
 * straight on.
 */
#include "processor/stream_input.h"

#include <gtest/gtest.h>

namespace talvoren::processor {
namespace {

// Fields other than id and name keep the defaults of StreamSpace.
StreamSpace space(const std::string& id, const std::string& name) {
    StreamSpace result;
    result.id = id;
    result.name = name;
    return result;
}

class StreamInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // These take positions 0 and 1, which the tests rely on. A failed assertion in SetUp keeps
        // the test body from running on a half-filled list.
        ASSERT_TRUE(input.add_space(space("rec_709_g22", "Rec.709")));
        ASSERT_TRUE(input.add_space(space("rec_2020_g22", "Rec.2020")));
    }
    StreamInput input;
};

TEST_F(StreamInputTest, IndexOutsideTheListGivesTheDefaultSpace) {
    StreamSpace fallback = space("fallback", "Fallback");
    input.set_default_space(fallback);
    for (std::int64_t index :
         {std::int64_t{-1}, std::int64_t{-7}, std::int64_t{2}, std::int64_t{1000}}) {
        EXPECT_EQ(input.get_space(index).id, "fallback") << index;
    }
    EXPECT_EQ(input.get_space(1).id, "rec_2020_g22");
}

TEST_F(StreamInputTest, IdsAndNamesAreLookedUpSeparately) {
    EXPECT_EQ(input.find_by_id("rec_2020_g22"), 1);
    EXPECT_EQ(input.find_by_id("Rec.709"), -1);
    EXPECT_EQ(input.find_by_name("Rec.709"), 0);
    EXPECT_EQ(input.find_by_name("rec_709_g22"), -1);
    EXPECT_EQ(input.find_by_name("rec.709"), -1);  // exact bytes, no case folding
}

TEST_F(StreamInputTest, AddingAKnownIdLeavesTheListUnchanged) {
    // Only the id decides whether a space is known. The new name is discarded and the first entry
    // stays as it was.
    EXPECT_FALSE(input.add_space(space("rec_2020_g22", "Another name")));
    EXPECT_EQ(input.space_count(), 2u);
    EXPECT_EQ(input.get_space(1).name, "Rec.2020");
}

TEST(StreamInput, StartsEmptyWithRec709AsDefault) {
    const StreamInput input;
    EXPECT_EQ(input.space_count(), 0u);
    // The list is empty, so even position 0 falls back to the built-in default.
    const StreamSpace& fallback = input.get_space(0);
    EXPECT_EQ(fallback.id, "rec_709_g22");
    EXPECT_EQ(fallback.name, "Rec.709");
    EXPECT_EQ(fallback.type, 0);
    EXPECT_FALSE(fallback.expandable);
    EXPECT_TRUE(fallback.transform_func.is_identity);
    EXPECT_TRUE(fallback.transform_lut.is_identity);
}

}  // namespace
}  // namespace talvoren::processor
