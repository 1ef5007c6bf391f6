/*
 * Renders images through a camera colour table with CameraProfileKernel and compares the result
 * with a reference computed on the CPU. The base fixture points the state at a table file in a
 * scratch folder; a test writes that file before it builds a kernel, or leaves it out to get the
 * plain copy. Besides pixels, the tests check the recorded launches, which tell a lookup from a
 * copy and show whether a table was converted again.
 */
#include "kernels/input/camera_profile_kernel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/profile_files/payload_key.h"
#include "src/profiles_gpu/profile_caches.h"
#include "tests/kernels/kernel_test_fixture.h"
#include "tests/platform/scratch.h"
#include "tests/src/profiles_gpu/lut_files.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;

// Every pixel's colour through the table of `points` per axis, alpha kept.
Image reference(const Image& source, const test::ColourMap& map, int points) {
    Image out = source;
    for (Rgba& p : out.pixels) {
        // Colours go in unclamped, NaN included, so the clamp to the cube has to happen inside the
        // interpolation. Interpolating between the table's points, not calling the map directly,
        // matters for curved maps.
        const test::Colour c = test::trilinear(map, points, {p.r, p.g, p.b});
        p.r = c[0];
        p.g = c[1];
        p.b = c[2];
    }
    return out;
}

struct TableCase {
    std::string name;
    test::ColourMap map;
    // The table has level x level points per axis: 3 gives 9, 6 gives 36.
    int level;
};

// googletest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the struct's raw bytes.
void PrintTo(const TableCase& c, std::ostream* out) {
    *out << c.name;
}

class CameraProfileKernelTest : public test::PathTest<TableCase> {
  protected:
    void SetUp() override {
        test::PathTest<TableCase>::SetUp();
        ASSERT_EQ(profiles::profile_payload_key().size(), 32u);
        // Profiles of an earlier test hold textures of an earlier cudacpu.
        clear_profile_caches();
        state.input.space.type = StreamSpace::camera_type;
        state.input.camera.profile.set_storage_dir(folder.path());
        // Names the file that write_table creates later, so the two names must stay the same.
        state.input.camera.profile.set("camera", "/camera.clut");
        state.input.camera.profile.set_cache_dir(folder / "cache");
    }

    void TearDown() override {
        // Before the base tears down, so that no cached profile outlives the device its textures
        // belong to.
        clear_profile_caches();
        test::PathTest<TableCase>::TearDown();
    }

    // The kernels decipher with the process's key, read at start-up.
    void write_table(int level, const test::ColourMap& map) {
        test::write_clut_file(folder / "camera.clut", test::square_lut_image(level, map),
                              profiles::profile_payload_key());
    }

    test::TempFolder folder;
    State state;
};

TEST_P(CameraProfileKernelTest, MapsEveryPixelThroughTheTable) {
    const TableCase& c = test_case();
    write_table(c.level, c.map);
    // -1..2 and rows of NaN and infinities: the cube's clamp and NaN as 0.
    const Image source = test::light_ramp({37, 23});
    const Texture destination = test::blank(37, 23);
    CameraProfileKernel kernel(test::stream(), state, test::upload(source), destination, false, "");
    ASSERT_TRUE(kernel.get_profile());
    // The table is already loaded here; clearing drops the launches of its conversion, and the
    // exact list below holds the lookup alone.
    cudacpu::testing::clear_launches();
    kernel.process();
    EXPECT_TRUE(test::images_match(reference(source, c.map, c.level * c.level),
                                   test::download(destination), {.absolute = 2e-6}));
    EXPECT_EQ(test::recorded_launches(),
              (std::vector<std::string>{"kernel_talvoren_camera_profile 3x2"}));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, CameraProfileKernelTest,
    test::on_both_paths(::testing::Values(TableCase{"identity", test::identity, 3},
                                          TableCase{"red_blue_swap", test::red_blue_swap, 2})),
    test::path_test_name);

// A suite of its own, because an instantiation applies to every TEST_P of its suite and this one
// needs a different table and path list.
class CameraProfileKernelPaths : public CameraProfileKernelTest {};

// At the bench's table size, a frame of several blocks, their rows no whole number of the cpu's
// runs, of values past both ends of the cube, NaN and infinities, gives the reference, with the
// same bits on both paths.
TEST_P(CameraProfileKernelPaths, BothPathsGiveTheSameBits) {
    const TableCase& c = test_case();
    write_table(c.level, c.map);
    test::Image source = test::random_image(53, 37, -0.5f, 1.5f, 7);
    test::put_non_finite_rows(source, 9);
    // Green far above the cube must clamp, while the negative alpha must come out as it went in.
    for (std::size_t i = 0; i < source.pixels.size(); i += 31) {
        source.pixels[i].g = 40.0f;
        source.pixels[i].a = -3.0f;
    }
    const test::PathImages images = test::render_both_paths([&] {
        const Texture destination = test::blank(53, 37);
        CameraProfileKernel(test::stream(), state, test::upload(source), destination, false, "")
            .process();
        return test::download(destination);
    });
    EXPECT_TRUE(test::images_match(reference(source, c.map, c.level * c.level), images.block,
                                   {.absolute = 2e-6}));
    // Only the block path is held against the reference; equal bits carry that result over to the
    // other path.
    EXPECT_TRUE(test::images_match(images.per_pixel, images.block, test::bit_exact));
}

// Just one path value, since the test body renders both itself; a second would repeat the same
// work.
INSTANTIATE_TEST_SUITE_P(
    Tables, CameraProfileKernelPaths,
    ::testing::Combine(::testing::Values(TableCase{
                           "bent",
                           [](const test::Colour& c) {
                               // Squared red shows the interpolation: 0.5 falls midway between
                               // points 17/35 and 18/35, giving about 0.2502 instead of 0.25, a
                               // gap far above the 2e-6 tolerance.
                               return test::Colour{c[0] * c[0], 0.2f + 0.6f * c[1], 1.0f - c[2]};
                           },
                           6}),
                       ::testing::Values(test::Path::block)),
    test::path_test_name);

class CameraProfileKernelCopies : public CameraProfileKernelTest {};

// No write_table call, so the configured path names a file that does not exist.
TEST_P(CameraProfileKernelCopies, AMissingFileCopiesTheSource) {
    const Image source = test::light_ramp({37, 23});
    const Texture destination = test::blank(37, 23);
    CameraProfileKernel kernel(test::stream(), state, test::upload(source), destination, false, "");
    EXPECT_FALSE(kernel.get_profile());
    kernel.process();
    EXPECT_TRUE(test::images_match(source, test::download(destination), test::bit_exact));
    EXPECT_EQ(test::recorded_launches(), (std::vector<std::string>{"kernel_talvoren_pass 3x2"}));
}

TEST_P(CameraProfileKernelCopies, ASecondRenderReusesTheCachedTable) {
    write_table(2, test::red_blue_swap);
    const Image source = test::varied(19, 17);
    const Texture first_frame = test::blank(19, 17);
    CameraProfileKernel first(test::stream(), state, test::upload(source), first_frame, false, "");
    first.process();
    cudacpu::testing::clear_launches();
    const Texture second_frame = test::blank(19, 17);
    CameraProfileKernel second(test::stream(), state, test::upload(source), second_frame, false,
                               "");
    second.process();
    // The first kernel is still alive, so equal profiles mean a shared one, not a reused address.
    EXPECT_EQ(second.get_profile(), first.get_profile());
    // No table conversion this time: only the lookup runs.
    EXPECT_EQ(test::recorded_launches(),
              (std::vector<std::string>{"kernel_talvoren_camera_profile 2x2"}));
    EXPECT_TRUE(test::images_match(test::download(first_frame), test::download(second_frame),
                                   test::bit_exact));
}

// The case is a placeholder: neither test of this suite reads its map or level.
INSTANTIATE_TEST_SUITE_P(Paths, CameraProfileKernelCopies,
                         test::on_both_paths(::testing::Values(TableCase{"none", {}, 0})),
                         test::path_test_name);

}  // namespace
}  // namespace talvoren
