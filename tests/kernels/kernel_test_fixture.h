// The one fixture of the kernel tests: a fresh cudacpu per test, one image type with its makers,
// upload and download, a comparison that says where images differ, and the two paths a kernel
// runs on the cpu.
//
// A test derives its fixture from KernelTest (or PathTest), renders through the kernel's host
// class on stream(), and compares what it downloads with a plain C++ reference:
//
//     class WBKernelTest : public test::PathTest<> {};
//
//     TEST_P(WBKernelTest, MatchesTheReference) {
//         const test::Image source = test::ramp(37, 23);
//         const Texture destination = test::blank(37, 23);
//         WBKernel(test::stream(), state, test::upload(source), destination, false, "").process();
//         EXPECT_TRUE(test::images_match(reference(source), test::download(destination),
//                                        {.relative = 1e-6}));
//         EXPECT_EQ(test::recorded_launches(), (std::vector<std::string>{"kernel_wb 3x2"}));
//     }
//     INSTANTIATE_TEST_SUITE_P(Paths, WBKernelTest, test::both_paths, test::path_test_name);
//
// The two paths: on the cpu, kernels take block-at-once paths (a block's pixels in one call,
// direct texel access, tiles shared across a block); with cudacpu's block paths off they run the
// per-pixel code a GPU runs. A test with a reference runs on both: either as a PathTest (the
// whole body once per path), or through render_both_paths, which also shows whether the two
// agree bit for bit.
//
// Failures: helpers that check (download, upload) fail the running test with a GoogleTest
// failure and go on with what they have; images_match returns an assertion result for
// EXPECT_TRUE. A launch record's argument<T>(i) throws on a wrong index or size.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "cudacpu/testing.h"
#include "src/platforms/cuda/texture_holder.h"

namespace talvoren::test {

// ---- the cudacpu state ----

// The stream kernels run on: one per test device, made once for the process (the GPU layer
// caches device records per stream pointer). Device 0 is cudacpu's default (compute 7.5, half
// textures), device 1 a compute 3.5 one without half textures.
const void* stream(int device = 0);

// Each test starts on a fresh cudacpu (cudacpu::testing::reset) with the two test devices, fresh
// device memory reading as NaN (so a kernel reading what nobody wrote shows), the block paths on
// and launches recorded from an empty record; the block paths are back on after it.
class KernelTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// The launches recorded so far, each as "<kernel> <grid x>x<grid y>", in order
// (cudacpu::testing::clear_launches() empties the record within a test).
std::vector<std::string> recorded_launches();
// The recorded launches of one kernel, in order, with the argument bytes each bound
// (launch.argument<float>(index)).
std::vector<cudacpu::testing::Launch> launches_of(const std::string& kernel);

// ---- images ----

struct Rgba {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    // Channel 0 r, 1 g, 2 b, 3 a.
    float operator[](int channel) const;
    float& operator[](int channel);
    bool operator==(const Rgba&) const = default;
};

// Float RGBA pixels, width x height, row after row from the top; the layout a float texture
// copies to and from host memory.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;

    Image() = default;
    Image(int width, int height, Rgba fill = {});

    Rgba& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const Rgba& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Every channel goes from -1 at one edge of the frame to 2 at the other, sampled at pixel
// centres (a 1 x 1 image holds the frame's centre): r rises across, g rises down, b is a square of
// the diagonal (curved, so that a filter which keeps only straight ramps shows), a falls across.
// Neighbours, rows and channels all differ.
Image ramp(int width, int height);
// Within 0..1 in every channel, alpha included, different in every pixel and channel: smooth
// waves.
Image varied(int width, int height);
// Uniform random colour channels in [low, high) from a fixed seed, alpha 1.
Image random_image(int width, int height, float low, float high, unsigned seed);

// Sets every channel of row y to `value`, alpha only when `with_alpha`.
void fill_row(Image& image, int y, float value, bool with_alpha = true);
// Rows first, first + 1 and first + 2 become NaN, +inf and -inf in every channel, alpha only
// when `with_alpha`.
void put_non_finite_rows(Image& image, int first, bool with_alpha = true);

struct Extent {
    int width;
    int height;
};
// Extents that are no multiple of the 16 x 16 blocks launches use: several blocks with partial
// ones at the right and bottom, one pixel, one row, one column.
inline constexpr std::array<Extent, 4> odd_extents{{{37, 23}, {1, 1}, {19, 1}, {1, 21}}};
// "37 x 23", for a trace.
std::string extent_name(const Extent& extent);
// The ramp (-1..2: no light, dim and bright pixels), with rows of NaN, +inf and -inf from row
// `first` where the extent has room for them.
Image light_ramp(const Extent& extent, int first = 4);

// ---- textures ----

// A 2D texture holding the image, on stream(). rgba16_float stores halves (on device 0).
Texture upload(const Image& image, TextureDesc::PixelFormat format = TextureDesc::rgba32_float);
// A texture of that extent, every texel 0.
Texture blank(int width, int height, TextureDesc::PixelFormat format = TextureDesc::rgba32_float);
// The texels of a float texture, as floats.
Image download(const Texture& texture);

// ---- comparison ----

// A channel matches when |actual - expected| <= absolute + relative x |expected|, when both are
// NaN, or when both are the same infinity. Bitwise instead requires the same bits (signed zeros
// and NaN payloads included), as two paths meant to do the same arithmetic do.
struct Tolerance {
    double absolute = 0.0;
    double relative = 0.0;
    bool bitwise = false;
};
inline constexpr Tolerance bit_exact{0.0, 0.0, true};

// Whether every channel of every pixel matches. Either way the message gives the largest
// absolute and relative errors (over channels with a finite expected value; relative ones where
// it is not 0), and on failure the first pixel in row order that does not match: its x, y,
// channel, expected and actual value, and how many channels fail.
::testing::AssertionResult images_match(const Image& expected, const Image& actual,
                                        Tolerance tolerance);

// ---- the two paths ----

enum class Path { block, per_pixel };

// Turns cudacpu's block paths on for Path::block, off for Path::per_pixel.
void use_path(Path path);
std::string path_name(Path path);
void PrintTo(Path path, std::ostream* out);

inline const auto both_paths = ::testing::Values(Path::block, Path::per_pixel);

// The images render() returns with the block paths on and with them off; the switch is as it was
// afterwards.
struct PathImages {
    Image block;
    Image per_pixel;
};
PathImages render_both_paths(const std::function<Image()>& render);

// A KernelTest whose body runs once per path, for each case of a table of Case: instantiate it
// with on_both_paths(::testing::Values(...)) and path_test_name. test_case() is the case, path()
// the path of this run.
template <typename Case = void>
class PathTest : public KernelTest, public ::testing::WithParamInterface<std::tuple<Case, Path>> {
  protected:
    void SetUp() override {
        KernelTest::SetUp();
        use_path(path());
    }
    const Case& test_case() const { return std::get<0>(this->GetParam()); }
    Path path() const { return std::get<1>(this->GetParam()); }
};

// PathTest<> has no cases: instantiate it with both_paths.
template <>
class PathTest<void> : public KernelTest, public ::testing::WithParamInterface<Path> {
  protected:
    void SetUp() override {
        KernelTest::SetUp();
        use_path(path());
    }
    Path path() const { return GetParam(); }
};

// Every case of a generator, on both paths.
template <typename Cases>
auto on_both_paths(const Cases& cases) {
    return ::testing::Combine(cases, both_paths);
}

// Test names: the path, after the case's `name` member when it has one (else its index).
struct PathTestName {
    std::string operator()(const ::testing::TestParamInfo<Path>& info) const {
        return path_name(info.param);
    }
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<std::tuple<Case, Path>>& info) const {
        const Case& c = std::get<0>(info.param);
        std::string name;
        if constexpr (requires { std::string(c.name); }) {
            name = std::string(c.name);
        } else {
            name = "case" + std::to_string(info.index / 2);
        }
        return name + "_" + path_name(std::get<1>(info.param));
    }
};
inline constexpr PathTestName path_test_name{};

}  // namespace talvoren::test
