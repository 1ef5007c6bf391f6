/*
 * Checks colour tables in their 1D, 2D, 3D and hald layouts: how identities are built, how tables
 * load, and how one layout converts to another. A test makes its expected texels on the host, has
 * the library build or convert the same table on the test stream, then reads the texture back and
 * compares float by float. The layouts are compared as one flat list with red running fastest, so
 * one expected list serves them all. Linear tables must survive resampling; random ones are held
 * against a plain trilinear lookup. Launches collect in a shared record, which some tests clear
 * before the step they examine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <random>
#include <string>
#include <vector>

#include "cudacpu/testing.h"
#include "src/platforms/cuda/clut_cube_input.h"
#include "src/platforms/cuda/clut_identity.h"
#include "src/platforms/cuda/clut_square_input.h"
#include "src/platforms/cuda/clut_transform.h"
#include "src/platforms/cuda/command.h"
#include "src/platforms/cuda/texture_holder.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using Rgb = std::array<double, 3>;
// A table as a function of its grid point: (r, g, b) to RGB, n points per axis.
using Table = std::function<Rgb(int r, int g, int b, int n)>;

// Maps index 0 to 0 and index n - 1 to 1, so grid(2, 5) is 0.5. A single point has no spacing to
// divide by and sits at 0.
double grid(int i, int n) {
    return n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
}

// Each entry is its own coordinate, which also makes this the source of grid colours for
// resampled().
const Table identity = [](int r, int g, int b, int n) {
    return Rgb{grid(r, n), grid(g, n), grid(b, n)};
};
// Linear in each axis, so interpolation gives it back, but not symmetric: a conversion that mixed
// up the red and blue axes would turn it into the identity and fail the comparison, which the
// identity's own diagonal entries could not show.
const Table red_blue_swap = [](int r, int g, int b, int n) {
    return Rgb{grid(b, n), grid(g, n), grid(r, n)};
};

// The texels of a texture as floats, four per texel, slice after slice.
std::vector<float> texels(const Texture& texture) {
    // The contents come back as raw bytes and are copied into floats with memcpy, so the byte
    // buffer is never read through a float pointer. A failed read is recorded as a test failure
    // and the function still returns what it has.
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(texture->get_contents(bytes).value(), 0);
    std::vector<float> values(bytes.size() / sizeof(float));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
    return values;
}

// The texels of a cube table of n points, or of a 2D table of level^2 points (entry
// r + g n + b n^2 in row order), alpha 1.
std::vector<float> cube_texels(const Table& table, int n) {
    std::vector<float> values;
    // Blue is the outermost loop and red the innermost, which gives the order above. With n = 4
    // the point (1, 2, 3) is entry 1 + 8 + 48 = 57; in the 8 x 8 image of the same table that is
    // column 1 of row 7.
    for (int b = 0; b < n; ++b) {
        for (int g = 0; g < n; ++g) {
            for (int r = 0; r < n; ++r) {
                const Rgb c = table(r, g, b, n);
                values.insert(values.end(), {static_cast<float>(c[0]), static_cast<float>(c[1]),
                                             static_cast<float>(c[2]), 1.0f});
            }
        }
    }
    return values;
}

::testing::AssertionResult values_match(const std::vector<float>& expected,
                                        const std::vector<float>& actual, double tolerance) {
    // The sizes must agree before the loop, which indexes both lists by the length of the expected
    // one.
    if (expected.size() != actual.size()) {
        return ::testing::AssertionFailure()
               << "sizes " << expected.size() << " and " << actual.size();
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Written as a negated <= so that a NaN on either side fails: every comparison with NaN is
        // false, and a plain > would let it pass.
        if (!(std::fabs(expected[i] - actual[i]) <= tolerance)) {
            return ::testing::AssertionFailure()
                   << "texel " << i / 4 << " channel " << i % 4 << ": expected " << expected[i]
                   << ", got " << actual[i];
        }
    }
    return ::testing::AssertionSuccess();
}

// Trilinear interpolation of a table of n points per axis at colour c, the plain way.
std::array<double, 4> trilinear(const std::vector<float>& table, int n, const Rgb& c) {
    // Finds the cell that holds c, as its low corner and the fraction t along each axis, then sums
    // the cell's eight corners by weight. It works in double, so its own rounding is far below the
    // tolerances it is used with.
    std::array<int, 3> low{};
    std::array<double, 3> t{};
    for (int a = 0; a < 3; ++a) {
        const double p = std::clamp(c[a], 0.0, 1.0) * (n - 1);
        // The low index stops at n - 2 so that the high neighbour exists. With n = 5, a colour of
        // 0.6 gives p = 2.4, low 2 and t 0.4; a colour of 1 gives p = 4, low 3 and t 1, which puts
        // the whole weight on point 4.
        low[a] = n > 1 ? std::min(static_cast<int>(std::floor(p)), n - 2) : 0;
        t[a] = n > 1 ? p - low[a] : 0.0;
    }
    std::array<double, 4> out{};
    // Bit a of the corner number picks the low or high neighbour on axis a. Corner 5, binary 101,
    // is high in red and blue and low in green, with weight t[0] * (1 - t[1]) * t[2]. The eight
    // weights sum to 1.
    for (int corner = 0; corner < 8; ++corner) {
        double weight = 1;
        std::array<int, 3> at{};
        for (int a = 0; a < 3; ++a) {
            const bool high = (corner >> a & 1) != 0;
            // With one point per axis the high neighbour would be index 1. Its weight is 0, but
            // the texel is still read, so the index has to stay inside the table.
            at[a] = std::min(low[a] + (high ? 1 : 0), n - 1);
            weight *= high ? t[a] : 1 - t[a];
        }
        const std::size_t texel = static_cast<std::size_t>(at[0] + at[1] * n + at[2] * n * n);
        for (int k = 0; k < 4; ++k) {
            out[k] += weight * table[texel * 4 + k];
        }
    }
    return out;
}

// A table of n points in an arbitrary layout-independent order, looked up at the grid of m
// points: what every conversion computes.
std::vector<float> resampled(const std::vector<float>& table, int n, int m) {
    // The identity at size m supplies the colour of each target point. Alpha is interpolated like
    // the other channels, so a random alpha in the source is checked too.
    std::vector<float> values;
    for (int b = 0; b < m; ++b) {
        for (int g = 0; g < m; ++g) {
            for (int r = 0; r < m; ++r) {
                const auto v = trilinear(table, n, identity(r, g, b, m));
                values.insert(values.end(), {static_cast<float>(v[0]), static_cast<float>(v[1]),
                                             static_cast<float>(v[2]), static_cast<float>(v[3])});
            }
        }
    }
    return values;
}

// A table the test hands in as it likes: its texture, layout and size.
class FixedLut : public CLut {
  public:
    // Nothing is checked against the texture, so a test can state a size or layout that does not
    // fit it, or pass a null texture, which then reports 0 channels.
    FixedLut(Texture texture, Type type, std::size_t size)
        : texture_(std::move(texture)), type_(type), size_(size) {}
    const Texture& get_texture() const override { return texture_; }
    Texture& get_texture() override { return texture_; }
    std::size_t get_lut_size() const override { return size_; }
    Type get_lut_type() const override { return type_; }
    std::uint64_t get_channels() const override { return texture_ ? 4 : 0; }

  private:
    Texture texture_;
    Type type_;
    std::size_t size_;
};

// Only the width and height are set; the rest of the description keeps its defaults. The texels go
// in as a bare pointer, so values must hold four floats for each of the width x height pixels.
Texture image_of(const std::vector<float>& values, std::uint64_t width, std::uint64_t height) {
    TextureDesc desc;
    desc.width = width;
    desc.height = height;
    return desc.make(test::stream(), values.data());
}

// The table must hold n^3 entries of four floats. A failed load is recorded but does not stop the
// test, so the cube comes back either way.
std::shared_ptr<CLutCubeInput> cube_of(const std::vector<float>& values, std::size_t n) {
    auto cube = std::make_shared<CLutCubeInput>(test::stream());
    EXPECT_EQ(cube->load_cube(values, n).value(), 0);
    return cube;
}

// A size of 0 asks for the source's own size, as the tests below expect: a 64 point square
// converted with 0 becomes a cube of depth 64.
CLutTransform convert(const CLut& source, CLut::Type target, std::size_t size) {
    return CLutTransform(test::stream(), source, target, size, nullptr, 0, false, "");
}

// Trilinear interpolation of an exactly linear table gives it back up to the rounding of the
// weights and the three interpolations, a few units in the last place of values up to 1.
constexpr double linear_tolerance = 1e-6;

// Each test runs once for every value of test::both_paths, so its expectations have to hold on
// both paths.
class CLutTest : public test::PathTest<> {};

TEST_P(CLutTest, IdentityCubesHoldTheirGridValues) {
    const CLut3DIdentity cube(test::stream(), 5, false, "");
    EXPECT_EQ(cube.get_lut_type(), CLut::lut_3d);
    EXPECT_EQ(cube.get_texture()->get_depth(), 5u);
    EXPECT_EQ(texels(cube.get_texture()), cube_texels(identity, 5));

    // The 1D identity reports the 3D layout and holds the full cube of 125 entries, the same
    // texels as the 3D one.
    const CLut1DIdentity one(test::stream(), 5, false, "");
    EXPECT_EQ(one.get_lut_type(), CLut::lut_3d);
    EXPECT_EQ(texels(one.get_texture()), cube_texels(identity, 5));

    // Both identities exist by now, yet one launch of this kernel is expected between them.
    const auto launches = test::launches_of("kernel_make3DLut");
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].argument<float2>(1).x, 1.0f);
    EXPECT_EQ(launches[0].argument<float2>(1).y, 0.0f);
}

// An n point table has n^3 entries, and 64^3 = 262144 = 512 x 512, so it fills a square exactly.
// The side is the cube of the level and the table size its square: level 8 gives 512 and 64, and 8
// is what the kernel receives as argument 2.
TEST_P(CLutTest, TheSquareIdentityOf64IsA512Image) {
    const CLut2DIdentity square(test::stream(), 64, false, "");
    EXPECT_EQ(square.get_lut_type(), CLut::lut_2d);
    EXPECT_EQ(square.get_texture()->get_width(), 512u);
    EXPECT_EQ(square.get_texture()->get_height(), 512u);
    const auto launches = test::launches_of("kernel_make2DLut");
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].argument<int>(2), 8);
    EXPECT_EQ(texels(square.get_texture()), cube_texels(identity, 64));
}

TEST_P(CLutTest, ASquareImageConvertsToItsCube) {
    CLutSquareInput square(test::stream());
    EXPECT_EQ(square.get_lut_size(), 0u);
    ASSERT_EQ(square.load_from_image(cube_texels(identity, 64), 512, 512).value(), 0);
    EXPECT_EQ(square.get_lut_size(), 64u);
    EXPECT_EQ(square.get_lut_type(), CLut::lut_2d);

    // Drops the launches recorded so far, so that the exact list below holds just those of the
    // conversion: an identity cube is made first, then the square is looked up into a cube.
    cudacpu::testing::clear_launches();
    const CLutTransform cube = convert(square, CLut::lut_3d, 0);
    EXPECT_EQ(
        test::recorded_launches(),
        (std::vector<std::string>{"kernel_make3DLut 4x4", "kernel_convert2DLut_to_3DLut 4x4"}));
    ASSERT_NE(cube.get_texture(), nullptr);
    EXPECT_EQ(cube.get_texture()->get_depth(), 64u);
    EXPECT_TRUE(
        values_match(cube_texels(identity, 64), texels(cube.get_texture()), linear_tolerance));
}

// The table size follows from the side of the image: 27 is 3^3 and gives 3^2 = 9, and 64 is 4^3
// and gives 4^2 = 16.
TEST_P(CLutTest, ASquareInputSizesItselfOnEverySuccessfulLoad) {
    CLutSquareInput square(test::stream());
    ASSERT_EQ(square.load_from_image(cube_texels(identity, 9), 27, 27).value(), 0);
    EXPECT_EQ(square.get_lut_size(), 9u);

    std::vector<std::uint8_t> encoded;
    ASSERT_TRUE(cv::imencode(".png", cv::Mat(64, 64, CV_8UC3, cv::Scalar::all(0)), encoded));
    ASSERT_EQ(square.load_from_data(encoded).value(), 0);
    EXPECT_EQ(square.get_lut_size(), 16u);

    // Three floats cannot fill a 512 x 512 image. The load returns an error and leaves the size of
    // the last good load in place, not 0 and not 64.
    EXPECT_EQ(square.load_from_image(std::vector<float>(3), 512, 512).value(), 603);
    EXPECT_EQ(square.get_lut_size(), 16u);
}

// On the way from 33 to 65 points every even target index falls on a source point (2k / 64 = k /
// 32) and every odd one lies halfway between two, so real interpolation is tested as well as
// copying.
TEST_P(CLutTest, ResamplingAnIdentityKeepsIt) {
    const CLut3DIdentity small(test::stream(), 33, false, "");
    const CLutTransform large = convert(small, CLut::lut_3d, 65);
    EXPECT_EQ(test::launches_of("kernel_resample3DLut_to_3DLut").size(), 1u);
    EXPECT_EQ(large.get_lut_size(), 65u);
    EXPECT_TRUE(
        values_match(cube_texels(identity, 65), texels(large.get_texture()), linear_tolerance));
}

TEST_P(CLutTest, ASwapOfRedAndBlueSurvivesTheRoundTrips) {
    const auto swap = cube_of(cube_texels(red_blue_swap, 16), 16);

    // 16 points per axis are 4096 entries, which is the 64 x 64 image checked next.
    const CLutTransform square = convert(*swap, CLut::lut_2d, 0);
    EXPECT_EQ(square.get_texture()->get_width(), 64u);
    EXPECT_TRUE(values_match(cube_texels(red_blue_swap, 16), texels(square.get_texture()),
                             linear_tolerance));
    const CLutTransform back = convert(square, CLut::lut_3d, 0);
    EXPECT_TRUE(
        values_match(cube_texels(red_blue_swap, 16), texels(back.get_texture()), linear_tolerance));

    // The table labelled 1D still depends on all three axes: red comes from the blue input here,
    // which three separate curves could not hold, and the swap must come back whole.
    const CLutTransform one = convert(*swap, CLut::lut_1d, 0);
    EXPECT_EQ(one.get_lut_type(), CLut::lut_1d);
    const CLutTransform cube = convert(one, CLut::lut_3d, 0);
    EXPECT_TRUE(
        values_match(cube_texels(red_blue_swap, 16), texels(cube.get_texture()), linear_tolerance));
    EXPECT_EQ(test::launches_of("kernel_convert1DLut_to_3DLut").size(), 1u);
}

// Tables that interpolation does not give back: each conversion against the plain lookup.
std::vector<float> random_table(int n, unsigned seed) {
    // A fixed seed gives the same table on every run. The values go below 0 and above 1, alpha
    // included, so a conversion that clamped its result to that range would not match.
    std::mt19937 engine(seed);
    std::uniform_real_distribution<float> value(-0.2f, 1.2f);
    std::vector<float> values(static_cast<std::size_t>(n) * n * n * 4);
    for (float& v : values) {
        v = value(engine);
    }
    return values;
}

TEST_P(CLutTest, ConversionsLookTheGridUpTrilinearly) {
    // Going from 5 points to 16, a target index i lands at 4i / 15, a whole number just at the two
    // ends, so nearly every texel depends on the weights. Neighbouring random values differ widely
    // and magnify rounding, hence a tolerance wider than the linear one.
    const std::vector<float> table = random_table(5, 11);
    const auto cube = cube_of(table, 5);
    // 16 points in a square image of side 64, so 2D targets hold the same grid as 3D ones.
    for (const CLut::Type target : {CLut::lut_1d, CLut::lut_2d, CLut::lut_3d}) {
        SCOPED_TRACE(target);
        const CLutTransform converted = convert(*cube, target, 16);
        EXPECT_TRUE(values_match(resampled(table, 5, 16), texels(converted.get_texture()), 1e-5));
    }
    const std::vector<float> square = random_table(4, 12);  // level 2: an 8 x 8 image
    const FixedLut image(image_of(square, 8, 8), CLut::lut_2d, 4);
    // Size 9 is again a square number, 3^2, so the 2D target is a full 27 x 27 image and the same
    // expected list fits all three layouts.
    for (const CLut::Type target : {CLut::lut_1d, CLut::lut_2d, CLut::lut_3d}) {
        SCOPED_TRACE(target);
        const CLutTransform converted = convert(image, target, 9);
        EXPECT_TRUE(values_match(resampled(square, 4, 9), texels(converted.get_texture()), 1e-5));
    }
}

// Tables of many blocks, which the cpu converts a row at a time, and whose rows' cells reach
// over several of the source's rows and slices.
TEST_P(CLutTest, LargeTablesConvertAcrossManyBlocks) {
    // From 33 points to 65 the targets fall on source points or halfway between them; from 33 to
    // 64 they fall at 32i / 63, which gives many different fractions.
    const std::vector<float> table = random_table(33, 13);
    const auto cube = cube_of(table, 33);
    for (const auto& [target, size] : {std::pair{CLut::lut_2d, 64}, std::pair{CLut::lut_3d, 65}}) {
        SCOPED_TRACE(target);
        const CLutTransform converted = convert(*cube, target, size);
        EXPECT_TRUE(
            values_match(resampled(table, 33, size), texels(converted.get_texture()), 1e-5));
    }
    const std::vector<float> square = random_table(64, 14);  // level 8: a 512 x 512 image
    const FixedLut image(image_of(square, 512, 512), CLut::lut_2d, 64);
    for (const auto& [target, size] : {std::pair{CLut::lut_2d, 16}, std::pair{CLut::lut_3d, 65}}) {
        SCOPED_TRACE(target);
        const CLutTransform converted = convert(image, target, size);
        EXPECT_TRUE(
            values_match(resampled(square, 64, size), texels(converted.get_texture()), 1e-5));
    }
}

// Each float holds its own index, so any texel or channel out of place shows. The comparison is
// exact because reordering does no arithmetic on the values.
TEST_P(CLutTest, AHaldImageReordersIntoItsCube) {
    std::vector<float> pixels(8 * 8 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<float>(i);
    }
    const FixedLut hald(image_of(pixels, 8, 8), CLut::lut_hald, 4);
    const CLutHaldTo3DTransform cube(test::stream(), hald);
    ASSERT_NE(cube.get_texture(), nullptr);
    EXPECT_EQ(cube.get_texture()->get_width(), 4u);
    EXPECT_EQ(cube.get_texture()->get_depth(), 4u);
    EXPECT_EQ(cube.get_lut_size(), 4u);
    // Row order becomes x, then y, then z: the bytes as they were.
    EXPECT_EQ(texels(cube.get_texture()), pixels);

    // The 64 pixels hold 4^3 entries, but a size of 3 would need 27. Such a mismatch, like a
    // missing texture, must leave the result without a texture.
    const FixedLut wrong_size(image_of(pixels, 8, 8), CLut::lut_hald, 3);
    EXPECT_EQ(CLutHaldTo3DTransform(test::stream(), wrong_size).get_texture(), nullptr);
    const FixedLut no_texture(nullptr, CLut::lut_hald, 4);
    EXPECT_EQ(CLutHaldTo3DTransform(test::stream(), no_texture).get_texture(), nullptr);
}

TEST_P(CLutTest, SelectsTheKernelOfEachPairOfLayouts) {
    const CLut3DIdentity three(test::stream(), 4, false, "");
    const CLut2DIdentity two(test::stream(), 4, false, "");
    const CLutTransform one = convert(three, CLut::lut_1d, 0);
    const FixedLut hald(image_of(cube_texels(identity, 4), 8, 8), CLut::lut_hald, 4);
    // The source is held by reference, so the tables above must outlive the list of pairs. The
    // target is an int so that it can also carry a value that is no named layout.
    struct Pair {
        const CLut& source;
        int target;
        const char* kernel;  // null: no target, no launch
    };
    // A target that each of the three sources paired with it must treat like lut_1d when choosing
    // the kernel, while the result still reports 7 as its type.
    const auto other = static_cast<int>(7);
    const std::vector<Pair> pairs{
        {one, CLut::lut_1d, "kernel_resample3DLut_to_3DLut"},
        {one, CLut::lut_2d, "kernel_convert1DLut_to_2DLut"},
        {one, CLut::lut_3d, "kernel_convert1DLut_to_3DLut"},
        {one, other, "kernel_resample3DLut_to_3DLut"},
        {two, CLut::lut_1d, "kernel_convert2DLut_to_1DLut"},
        {two, CLut::lut_2d, "kernel_resample2DLut_to_2DLut"},
        {two, CLut::lut_3d, "kernel_convert2DLut_to_3DLut"},
        {two, other, "kernel_convert2DLut_to_1DLut"},
        {three, CLut::lut_1d, "kernel_convert3DLut_to_1DLut"},
        {three, CLut::lut_2d, "kernel_convert3DLut_to_2DLut"},
        {three, CLut::lut_3d, "kernel_resample3DLut_to_3DLut"},
        {three, other, "kernel_convert3DLut_to_1DLut"},
        {hald, CLut::lut_1d, "kernel_convert3DLut_to_1DLut"},
        {hald, CLut::lut_2d, "kernel_convert3DLut_to_2DLut"},
        {hald, CLut::lut_3d, "kernel_resample3DLut_to_3DLut"},
        {hald, CLut::lut_hald, nullptr},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(std::to_string(pair.source.get_lut_type()) + " to " +
                     std::to_string(pair.target));
        // The record is emptied for each pair, so the launch count and the position of the
        // conversion kernel do not depend on the pairs before it.
        cudacpu::testing::clear_launches();
        const CLutTransform converted =
            convert(pair.source, static_cast<CLut::Type>(pair.target), 0);
        EXPECT_EQ(converted.get_lut_type(), pair.target);
        const std::vector<std::string> launched = test::recorded_launches();
        if (pair.kernel == nullptr) {
            EXPECT_EQ(converted.get_texture(), nullptr);
            EXPECT_EQ(converted.get_channels(), 0u);
            EXPECT_TRUE(launched.empty());
            continue;
        }
        // Two launches are expected per conversion, and the one that reads the source comes
        // second. A record reads as the kernel's name, a space and the launch grid, so the name is
        // cut at the space.
        ASSERT_EQ(launched.size(), 2u);
        EXPECT_EQ(launched[1].substr(0, launched[1].find(' ')), pair.kernel);
        // Every source holds the 4 point identity, so one expected list serves all pairs whatever
        // the layouts.
        EXPECT_TRUE(values_match(cube_texels(identity, 4), texels(converted.get_texture()),
                                 linear_tolerance));
    }
}

TEST_P(CLutTest, ASourceOfAnotherDimensionalityLaunchesNothing) {
    // A "2D" table whose texture is one row: a 1D record the kernel would read as a 2D one.
    const Texture row = Command(test::stream(), false).make_texture(64, 1, 1);
    const FixedLut flat(row, CLut::lut_2d, 4);
    cudacpu::testing::clear_launches();
    const CLutTransform converted = convert(flat, CLut::lut_3d, 0);
    EXPECT_EQ(converted.get_texture(), nullptr);
    EXPECT_TRUE(test::recorded_launches().empty());
}

INSTANTIATE_TEST_SUITE_P(Paths, CLutTest, test::both_paths, test::path_test_name);

}  // namespace
}  // namespace talvoren
