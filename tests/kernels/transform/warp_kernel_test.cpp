/*
 * Checks the two halves of the perspective warp: warp_transform_matrix, which turns corner offsets
 * into a 3 x 3 matrix, and WarpKernel, which renders with that matrix. The matrix tests run on the
 * host and map points through mapped(). The kernel tests compare the rendered picture with
 * warped(), which inverts the same matrix and samples the source where each destination centre
 * came from. The matrix carries source positions to destination positions, so rendering needs its
 * inverse.
 */
#include "kernels/transform/warp_kernel.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "tests/kernels/kernel_test_fixture.h"
#include "tests/kernels/transform/frame_reference.h"

namespace talvoren {
namespace {

// A default WarpMatrix. The fallback tests compare with it and the last test renders with it, so
// they rely on the default being the identity.
const WarpMatrix identity{};

// The nine values are row by row, and the third row gives the divisor w that makes the map a
// perspective one. Multiplying the whole matrix by one non-zero factor changes nothing, since it
// cancels in the division. w must not be 0 at the point asked for.
std::pair<double, double> mapped(const WarpMatrix& matrix, double x, double y) {
    const auto& m = matrix.m;
    const double w = m[6] * x + m[7] * y + m[8];
    return {(m[0] * x + m[1] * y + m[2]) / w, (m[3] * x + m[4] * y + m[5]) / w};
}

TEST(WarpTransformMatrix, WithoutTheApplyFlagIsTheIdentity) {
    WarpOffsets offsets;
    offsets.w = {0.3f, 0.1f, 0.2f, 0.4f, 0.1f, 0.3f, 0.2f, 0.1f};
    WarpMatrix matrix;
    // Starts from values that are not the identity, so a function that left its output untouched
    // would fail.
    matrix.m.fill(7.0f);
    warp_transform_matrix(offsets, false, matrix);
    EXPECT_EQ(matrix.m, identity.m);
}

TEST(WarpTransformMatrix, OffsetsMoveEachCornerInwards) {
    WarpOffsets offsets;
    offsets.w.fill(0.1f);
    WarpMatrix matrix;
    warp_transform_matrix(offsets, true, matrix);
    const std::array<std::pair<double, double>, 4> from{{{0, 1}, {1, 1}, {1, 0}, {0, 0}}};
    const std::array<std::pair<double, double>, 4> to{
        {{0.1, 0.9}, {0.9, 0.9}, {0.9, 0.1}, {0.1, 0.1}}};
    // With every offset at 0.1 the unit square shrinks to 0.1..0.9 on both axes. Corner (0, 1),
    // for instance, goes to (0.1, 0.9).
    for (std::size_t i = 0; i < from.size(); ++i) {
        const auto [x, y] = mapped(matrix, from[i].first, from[i].second);
        EXPECT_NEAR(x, to[i].first, 1e-6) << i;
        EXPECT_NEAR(y, to[i].second, 1e-6) << i;
    }
}

TEST(WarpTransformMatrix, CornersThatCannotBeMappedGiveTheIdentity) {
    // NaN and infinity give no usable corners, and 0.5 folds the square into a single point, a map
    // that has no inverse. The identity has to replace the matrix completely here too, hence the
    // fill with 7 below.
    for (const float value :
         {0.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        WarpOffsets offsets;
        offsets.w.fill(value);
        // 0.5 everywhere sends all four corners to the centre.
        WarpMatrix matrix;
        matrix.m.fill(7.0f);
        warp_transform_matrix(offsets, true, matrix);
        EXPECT_EQ(matrix.m, identity.m) << value;
    }
}

// The warp as its design gives it: each destination pixel samples the source where the inverse
// of the matrix sends its centre.
test::Image warped(const test::Image& source, const WarpMatrix& matrix) {
    const auto& m = matrix.m;
    // This is the adjugate, the inverse without its division by the determinant; mapped() cancels
    // that factor when it divides by w. For a matrix that scales by 0.8 and shifts by 0.1, a[0] is
    // 0.8, a[2] is -0.08 and a[8] is 0.64, so destination 0.1 gives (0.08 - 0.08) / 0.64 = 0, the
    // source's edge.
    const double a[9] = {
        m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
        m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
        m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]};
    WarpMatrix inverse;
    for (int i = 0; i < 9; ++i) {
        inverse.m[i] = static_cast<float>(a[i]);
    }
    test::Image out(source.width, source.height);
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            const auto [u, v] =
                mapped(inverse, (x + 0.5) / source.width, (y + 0.5) / source.height);
            // Destination pixels whose source position falls outside the unit square get the empty
            // Rgba{}, not a mirrored sample.
            out.at(x, y) = test::sample_inside(source, u, v);
        }
    }
    return out;
}

class WarpKernelTest : public test::PathTest<> {};

TEST_P(WarpKernelTest, WarpsThroughTheMatrixBuffer) {
    const test::Image source = test::random_image(31, 19, 0.0f, 1.0f, 3);
    WarpOffsets offsets;
    // Unequal offsets, so the corners don't all move alike as they do in the matrix test above.
    offsets.w = {0.1f, 0.05f, 0.2f, 0.0f, 0.15f, 0.1f, 0.0f, 0.2f};
    WarpMatrix matrix;
    warp_transform_matrix(offsets, true, matrix);
    const Texture destination = test::blank(31, 19);
    WarpKernel(test::stream(), test::upload(source), destination, matrix, false, "").process();
    EXPECT_TRUE(test::images_match(warped(source, matrix), test::download(destination),
                                   {.absolute = test::largest_step(source) / 256 + 1e-5}));

    const auto launches = test::launches_of("kernel_warp_perspective");
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].grid.x, 2u);
    // The matrix reaches the kernel as a device buffer at argument 2, nine floats or 36 bytes, and
    // not as separate scalar arguments.
    EXPECT_EQ(launches[0].device_bytes[2], 9 * sizeof(float));
}

TEST_P(WarpKernelTest, TheIdentityKeepsThePicture) {
    const test::Image source = test::ramp(23, 9);
    const Texture destination = test::blank(23, 9);
    // Pixel centres map onto themselves: column 0 of 23 has u = 0.5 / 23, and u * 23 - 0.5 = 0 is
    // its own texel, with no share of a neighbour.
    WarpKernel(test::stream(), test::upload(source), destination, identity, false, "").process();
    EXPECT_TRUE(test::images_match(source, test::download(destination), {.absolute = 1e-6}));
}

INSTANTIATE_TEST_SUITE_P(Paths, WarpKernelTest, test::both_paths, test::path_test_name);

}  // namespace
}  // namespace talvoren
