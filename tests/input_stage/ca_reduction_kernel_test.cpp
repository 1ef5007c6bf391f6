/*
 * Runs the defringing kernel on small synthetic images and compares the downloaded result with the
 * input. A purple band along an edge must lose saturation, while flat colour and pixels far from
 * the edge must come back bit for bit. Further tests reuse one kernel object with new textures and
 * turn the detail setting to zero. The parameterized test looks at recorded launches instead of
 * pixels, deriving the processed sizes from grid and block.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "cudacpu/testing.h"
#include "kernels/ca_reduction_kernel.h"
#include "tests/input_stage/image_support.h"

namespace talvoren {
namespace {

using testing::blank;
using testing::download;
using testing::filled;
using testing::Image;
using testing::queue;
using testing::upload;

class Defringe : public testing::StageTest {};

// The spread between the largest and smallest of red, green and blue, with alpha left out: grey
// gives 0, and {0.65, 0.25, 0.85} gives 0.60.
float saturation(const std::array<float, 4>& c) {
    return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
}

// Black on the left, white on the right, and a purple band two pixels wide along the edge.
Image fringed_edge() {
    Image image = filled(48, 32, {0.02f, 0.02f, 0.02f, 1.0f});
    for (std::uint64_t y = 0; y < 32; ++y) {
        for (std::uint64_t x = 24; x < 48; ++x) {
            image.set(x, y, {0.95f, 0.95f, 0.95f, 1.0f});
        }
        // The band replaces the last two dark columns, since white begins at 24. Both columns have
        // a saturation of 0.60, though their brightness differs.
        image.set(22, y, {0.55f, 0.15f, 0.75f, 1.0f});
        image.set(23, y, {0.65f, 0.25f, 0.85f, 1.0f});
    }
    return image;
}

TEST_F(Defringe, ReducesAPurpleFringeOnAnEdge) {
    const Image image = fringed_edge();
    const Texture destination = blank(48, 32);
    CAReductionKernel(queue(), State{}, upload(image), destination, true, "").process();
    const Image out = download(destination);
    for (std::uint64_t x : {22u, 23u}) {
        SCOPED_TRACE(x);
        // Half of 0.60 is the limit, so the result must stay below about 0.30. Row 16 lies
        // mid-height, away from the top and bottom borders.
        EXPECT_LT(saturation(out.at(x, 16)), 0.5f * saturation(image.at(x, 16)));
    }
    // Far from the edge nothing changes.
    EXPECT_EQ(out.at(4, 16), image.at(4, 16));
    EXPECT_EQ(out.at(44, 16), image.at(44, 16));
}

TEST_F(Defringe, LeavesAFlatFieldUnchanged) {
    // As saturated as the fringe, at 0.6, but without an edge: purple alone must not set off the
    // correction.
    const Image image = filled(40, 24, {0.6f, 0.2f, 0.8f, 1.0f});
    const Texture destination = blank(40, 24);
    CAReductionKernel(queue(), State{}, upload(image), destination, true, "").process();
    EXPECT_EQ(download(destination).pixels, image.pixels);
}

TEST_F(Defringe, ProcessesAgainWithNewTextures) {
    const Image image = fringed_edge();
    // Built without textures, so the kernel has to take both from each process call.
    CAReductionKernel kernel(queue(), State{}, nullptr, nullptr, true, "");
    const Texture first = blank(48, 32);
    kernel.process(upload(image), first);
    EXPECT_EQ(kernel.get_destination(), first);
    const Texture second = blank(48, 32);
    kernel.process(upload(image), second);
    // The second run gets the same input, so any difference would come from state left over by the
    // first.
    EXPECT_EQ(download(second).pixels, download(first).pixels);
}

TEST_F(Defringe, NoDetailStillDefringesWithoutBlur) {
    State state;
    state.input.ca_reduction.details.value = 0.0f;
    const Image image = fringed_edge();
    const Texture destination = blank(48, 32);
    CAReductionKernel(queue(), state, upload(image), destination, true, "").process();
    // Only some reduction is asked for here, not the halving that the default settings must reach.
    EXPECT_LT(saturation(download(destination).at(23, 16)), saturation(image.at(23, 16)));
}

// An image size and basic_size with the working size they must lead to. For 384 x 216 and 72 the
// scale is 72 / 216 = 1/3, which gives 128 x 72.
struct WorkingSize {
    std::uint64_t width, height;
    float basic_size;
    std::uint64_t working_width, working_height;
};

class DefringeWorkingSize : public Defringe, public ::testing::WithParamInterface<WorkingSize> {};

// The reduction to the working size is the first launch; the defringed image the last.
TEST_P(DefringeWorkingSize, ReducesToTheBasicHeight) {
    const WorkingSize& size = GetParam();
    State state;
    state.input.ca_reduction.basic_size = size.basic_size;
    const Texture source = upload(filled(size.width, size.height, {0.5f, 0.5f, 0.5f, 1.0f}));
    const Texture destination = blank(size.width, size.height);
    // Recording begins after the textures are made, so a launch made in preparing them cannot be
    // taken for the kernel's first.
    cudacpu::testing::record_launches(true);
    CAReductionKernel(queue(), state, source, destination, true, "").process();
    const auto launches = cudacpu::testing::launches();
    // Fatal, because front() and back() below need a list that is not empty.
    ASSERT_GE(launches.size(), 2u);
    // Rounds up to whole blocks: with blocks 16 wide, a width of 100 needs (100 + 15) / 16 = 7.
    // The check is only as fine as a block, so widths 97 to 112 would all pass for that grid.
    const auto covers = [](const cudacpu::testing::Launch& launch, std::uint64_t w,
                           std::uint64_t h) {
        const std::uint64_t bx = launch.block.x;
        const std::uint64_t by = launch.block.y;
        return launch.grid.x == (w + bx - 1) / bx && launch.grid.y == (h + by - 1) / by;
    };
    EXPECT_EQ(launches.front().kernel, "kernel_bilinear");
    EXPECT_TRUE(covers(launches.front(), size.working_width, size.working_height));
    EXPECT_EQ(launches.back().kernel, "kernel_ca_reduction");
    EXPECT_TRUE(covers(launches.back(), size.width, size.height));
}

// A basic size above the image height, 720 against 54, must not enlarge the image, and an equal
// one must leave it as it is. The other two cases shrink it.
INSTANTIATE_TEST_SUITE_P(Sizes, DefringeWorkingSize,
                         ::testing::Values(WorkingSize{96, 54, 720.0f, 96, 54},
                                           WorkingSize{384, 216, 72.0f, 128, 72},
                                           WorkingSize{200, 100, 100.0f, 200, 100},
                                           WorkingSize{64, 64, 48.0f, 48, 48}));

}  // namespace
}  // namespace talvoren
