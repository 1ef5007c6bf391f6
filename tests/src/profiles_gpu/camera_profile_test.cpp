/*
 * Checks how camera and film profiles turn decoded documents into GPU tables, without going
 * through files or caches. The payloads are either an encoded LUT image or bytes that are no
 * image. A camera profile holds one table and a film profile fills up to four slots, and each test
 * reads back the slots together with the error from load.
 */
#include "src/profiles_gpu/camera_profile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/kernels/kernel_test_fixture.h"
#include "tests/src/profiles_gpu/lut_files.h"

namespace talvoren {
namespace {

using Payload = std::vector<std::uint8_t>;

class GpuProfiles : public test::KernelTest {
  protected:
    // Level 2 means 4 points per axis, so 64 entries in an image of 8 by 8 pixels.
    const Payload table = test::square_lut_image(2, test::identity);
    const Payload garbage = Payload{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
};

TEST_F(GpuProfiles, CameraProfileMakesA3DTableOfTheImagesSize) {
    CameraProfile profile(test::stream(), default_stream_space(), 2, false);
    EXPECT_FALSE(profile.get_clut());
    profiles::ClutDocument document;
    document.payload = table;
    ASSERT_FALSE(profile.load(document));
    ASSERT_TRUE(profile.get_clut());
    EXPECT_EQ(profile.get_clut()->get_lut_type(), CLut::lut_3d);
    // The table size is the number of points per axis, level squared, and not the image side of 8.
    EXPECT_EQ(profile.get_clut()->get_lut_size(), 4u);
    EXPECT_EQ(profile.get_clut()->get_profile_value(), 2);
}

TEST_F(GpuProfiles, CameraProfileKeepsNoTableForAPayloadThatIsNoImage) {
    // An empty payload is an error here, just like a damaged one, whereas a film document with no
    // payloads at all loads without one.
    for (const Payload& payload : {Payload{}, garbage}) {
        CameraProfile profile(test::stream(), default_stream_space(), 2, false);
        profiles::ClutDocument document;
        document.payload = payload;
        EXPECT_TRUE(profile.load(document)) << payload.size();
        EXPECT_FALSE(profile.get_clut());
    }
}

struct FilmCase {
    std::string name;
    std::vector<Payload> payloads;
    bool fails;
    std::vector<bool> tables;  // entries 0 to 3
};

TEST_F(GpuProfiles, FilmProfileFillsOneTablePerPayloadUpToFour) {
    const std::vector<FilmCase> cases{
        {"none", {}, false, {false, false, false, false}},
        {"five", {table, table, table, table, table}, false, {true, true, true, true}},
        {"second damaged", {table, garbage, table}, true, {true, false, false, false}},
    };
    for (const FilmCase& c : cases) {
        FilmProfile profile(test::stream(), CLut::lut_3d, default_stream_space(), 2, false);
        profiles::MlutDocument document;
        document.payloads = c.payloads;
        EXPECT_EQ(static_cast<bool>(profile.load(document)), c.fails) << c.name;
        for (std::size_t i = 0; i < c.tables.size(); ++i) {
            // Loading goes in order and stops at the damaged payload: slot 0 keeps its table, and
            // slot 2 stays empty although the third payload is good. A fifth payload is passed
            // over without an error.
            EXPECT_EQ(static_cast<bool>(profile.get_clut(i)), c.tables[i]) << c.name << " " << i;
        }
        // Past the last slot there is no table, never a read outside them.
        EXPECT_FALSE(profile.get_clut(4)) << c.name;
        EXPECT_FALSE(profile.get_clut(1000)) << c.name;
    }
}

}  // namespace
}  // namespace talvoren
