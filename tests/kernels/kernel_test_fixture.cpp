/*
 * Resets cudacpu before each test, makes test images, moves them to and from textures and judges
 * how far two images differ. A typical test makes an Image, uploads it, lets a kernel write to a
 * blank texture, then downloads that texture and hands it to images_match. The launch record and
 * the block-path switch live in cudacpu rather than in the fixture, so SetUp has to run before the
 * launches a test wants to read back, and use_path stays in force until the switch is set again.
 */
#include "tests/kernels/kernel_test_fixture.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>

#include "tests/src/platforms/cuda/gpu_test_support.h"

namespace talvoren::test {

// upload and download hand the pixel vector to the texture as one run of floats, so padding or an
// extra member in Rgba would shift every texel after the first.
static_assert(sizeof(Rgba) == 4 * sizeof(float), "an image's pixels are a float texture's texels");

const void* stream(int device) {
    return test_stream(device);
}

void KernelTest::SetUp() {
    // The reset comes first, so that the devices and the recording are set up on the fresh state
    // and not wiped by it.
    cudacpu::testing::reset();
    use_test_devices();
    cudacpu::testing::record_launches(true);
}

void KernelTest::TearDown() {
    // A test may have left the switch off through use_path or set_block_paths; turning it on here
    // keeps that from reaching whatever runs next.
    cudacpu::testing::set_block_paths(true);
}

std::vector<std::string> recorded_launches() {
    std::vector<std::string> names;
    for (const cudacpu::testing::Launch& launch : cudacpu::testing::launches()) {
        // The grid counts blocks, not pixels: a 40 x 3 texture in 16 x 16 blocks is recorded as
        // "3x1".
        names.push_back(launch.kernel + " " + std::to_string(launch.grid.x) + "x" +
                        std::to_string(launch.grid.y));
    }
    return names;
}

std::vector<cudacpu::testing::Launch> launches_of(const std::string& kernel) {
    std::vector<cudacpu::testing::Launch> found;
    for (cudacpu::testing::Launch& launch : cudacpu::testing::launches()) {
        // The name has to be equal in full; a kernel that was never launched gives an empty
        // vector, not a failure.
        if (launch.kernel == kernel) {
            found.push_back(std::move(launch));
        }
    }
    return found;
}

float Rgba::operator[](int channel) const {
    // An index other than 0, 1 or 2 reads alpha, so there is no range check to rely on.
    return channel == 0 ? r : (channel == 1 ? g : (channel == 2 ? b : a));
}

float& Rgba::operator[](int channel) {
    return channel == 0 ? r : (channel == 1 ? g : (channel == 2 ? b : a));
}

// The height is multiplied as a size_t, so a large extent does not overflow int. In the
// initialisers the names in parentheses are the parameters, not the members.
Image::Image(int width, int height, Rgba fill)
    : width(width), height(height), pixels(static_cast<std::size_t>(width) * height, fill) {}

Image ramp(int width, int height) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Half a pixel is added to sample at the centre: at width 37, x = 0 gives 0.5 / 37 =
            // 0.0135, so r starts near -0.96 and never reaches -1 itself.
            const float across = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const float down = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            const float diagonal = 0.5f * (across + down);
            image.at(x, y) = {-1.0f + 3.0f * across, -1.0f + 3.0f * down,
                              -1.0f + 3.0f * diagonal * diagonal, 2.0f - 3.0f * across};
        }
    }
    return image;
}

Image varied(int width, int height) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto fx = static_cast<float>(x);
            const auto fy = static_cast<float>(y);
            // A wave of height 0.4 around 0.5 keeps the colours within 0.1..0.9. Alpha is a
            // sawtooth in 0.25..0.75: at (1, 1) it is 0.25 + 0.5 x fmod(1.11, 1) = 0.305.
            image.at(x, y) = {0.5f + 0.4f * std::sin(0.7f * fx + 0.3f * fy),
                              0.5f + 0.4f * std::cos(0.45f * fx - 0.8f * fy),
                              0.5f + 0.4f * std::sin(1.3f * fy + 0.2f * fx * fy),
                              0.25f + 0.5f * std::fmod(0.37f * (fx + 2 * fy), 1.0f)};
        }
    }
    return image;
}

Image random_image(int width, int height, float low, float high, unsigned seed) {
    std::mt19937 engine(seed);
    std::uniform_real_distribution<float> value(low, high);
    Image image(width, height);
    // The draws go r, g, b per pixel in row order, so changing this order, or drawing alpha too,
    // changes the image a given seed yields.
    for (Rgba& p : image.pixels) {
        p.r = value(engine);
        p.g = value(engine);
        p.b = value(engine);
        p.a = 1.0f;
    }
    return image;
}

void fill_row(Image& image, int y, float value, bool with_alpha) {
    // A row outside the image fails the test and writes nothing, since at() does no range check of
    // its own.
    if (y < 0 || y >= image.height) {
        ADD_FAILURE() << "row " << y << " is outside an image " << image.height << " rows high";
        return;
    }
    for (int x = 0; x < image.width; ++x) {
        Rgba& p = image.at(x, y);
        // The right side is built before the assignment, so p.a still holds the old alpha when it
        // is kept.
        p = {value, value, value, with_alpha ? value : p.a};
    }
}

void put_non_finite_rows(Image& image, int first, bool with_alpha) {
    constexpr float infinity = std::numeric_limits<float>::infinity();
    fill_row(image, first, std::numeric_limits<float>::quiet_NaN(), with_alpha);
    fill_row(image, first + 1, infinity, with_alpha);
    fill_row(image, first + 2, -infinity, with_alpha);
}

std::string extent_name(const Extent& extent) {
    return std::to_string(extent.width) + " x " + std::to_string(extent.height);
}

Image light_ramp(const Extent& extent, int first) {
    Image image = ramp(extent.width, extent.height);
    // Asks for one row more than the three it fills, so a finite row remains below them. With
    // first = 4 the image needs 8 rows: 37 x 23 gets the rows, 19 x 1 stays a plain ramp.
    if (extent.height >= first + 4) {
        put_non_finite_rows(image, first);
    }
    return image;
}

namespace {

TextureDesc desc_of(int width, int height, TextureDesc::PixelFormat format) {
    TextureDesc desc;
    desc.width = static_cast<std::uint64_t>(width);
    desc.height = static_cast<std::uint64_t>(height);
    desc.pixel_format = format;
    return desc;
}

}  // namespace

Texture upload(const Image& image, TextureDesc::PixelFormat format) {
    // The members of Image are public, so the vector can be resized apart from width and height;
    // the texture takes its extent from those two alone.
    EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) * image.height)
        << "an image's pixels must fill its extent";
    return TextureHolder::Make(stream(), desc_of(image.width, image.height, format),
                               image.pixels.data());
}

Texture blank(int width, int height, TextureDesc::PixelFormat format) {
    return upload(Image(width, height), format);
}

Image download(const Texture& texture) {
    Image image(static_cast<int>(texture->get_width()), static_cast<int>(texture->get_height()));
    const std::size_t bytes = image.pixels.size() * sizeof(Rgba);
    // Checked before reading, so that the read always gets a buffer of the texture's own host
    // size: 37 x 23 pixels are 851 x 16 = 13616 bytes. On a mismatch the caller gets an image of
    // zeros with the texture's width and height.
    if (texture->get_host_length() != bytes) {
        ADD_FAILURE() << "download takes a 2D float texture: this one holds "
                      << texture->get_host_length() << " bytes for " << image.pixels.size()
                      << " pixels";
        return image;
    }
    const Error error = texture->get_contents(image.pixels.data(), bytes);
    EXPECT_FALSE(error) << "read-back failed: " << error.message();
    return image;
}

namespace {

std::uint32_t bits_of(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

bool matches(float expected, float actual, const Tolerance& tolerance) {
    // The order of the branches matters: bitwise overrides the tolerances, and NaN and infinity
    // must be settled before the subtraction, where infinity minus infinity would give NaN and a
    // relative limit would itself be infinite.
    if (tolerance.bitwise) {
        return bits_of(expected) == bits_of(actual);
    }
    if (std::isnan(expected)) {
        return std::isnan(actual);
    }
    if (std::isinf(expected)) {
        return actual == expected;
    }
    // Taken in double, so the difference of two large floats of opposite sign does not overflow.
    // The limits are inclusive: expected 0.5 and actual 0.75 pass with relative 0.5, as 0.25 <=
    // 0.25.
    const double error = std::fabs(static_cast<double>(actual) - expected);
    return std::isfinite(actual) &&
           error <= tolerance.absolute + tolerance.relative * std::fabs(expected);
}

struct Place {
    int x = 0;
    int y = 0;
    int channel = 0;
};

std::ostream& operator<<(std::ostream& out, const Place& at) {
    return out << "(" << at.x << ", " << at.y << ") channel " << at.channel;
}

}  // namespace

::testing::AssertionResult images_match(const Image& expected, const Image& actual,
                                        Tolerance tolerance) {
    // Extents are compared before any pixel is, whatever the tolerance. Two empty images match, as
    // the loops below then find nothing to fail.
    if (expected.width != actual.width || expected.height != actual.height ||
        expected.pixels.size() != actual.pixels.size()) {
        return ::testing::AssertionFailure()
               << "extents differ: expected " << expected.width << " x " << expected.height
               << ", actual " << actual.width << " x " << actual.height;
    }
    double largest_absolute = 0.0;
    double largest_relative = 0.0;
    Place absolute_at;
    Place relative_at;
    std::size_t failures = 0;
    Place first_failure;
    float first_expected = 0.0f;
    float first_actual = 0.0f;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                const float e = expected.at(x, y)[c];
                const float a = actual.at(x, y)[c];
                // The error statistics are kept apart from the verdict: a channel whose expected
                // value is NaN or infinite adds nothing here but can still fail below. A
                // non-finite actual value counts as an infinite error.
                if (std::isfinite(e)) {
                    const double error = std::isfinite(a) ? std::fabs(static_cast<double>(a) - e)
                                                          : std::numeric_limits<double>::infinity();
                    // Strictly greater, so the first of several equal errors keeps its place; with
                    // no error at all the place stays (0, 0) channel 0.
                    if (error > largest_absolute) {
                        largest_absolute = error;
                        absolute_at = {x, y, c};
                    }
                    if (e != 0.0f && error / std::fabs(e) > largest_relative) {
                        largest_relative = error / std::fabs(e);
                        relative_at = {x, y, c};
                    }
                }
                if (!matches(e, a, tolerance)) {
                    if (failures == 0) {
                        first_failure = {x, y, c};
                        first_expected = e;
                        first_actual = a;
                    }
                    ++failures;
                }
            }
        }
    }
    std::ostringstream report;
    // Nine significant digits are enough to print two different finite floats differently.
    report.precision(std::numeric_limits<float>::max_digits10);
    report << "largest absolute error " << largest_absolute << " at " << absolute_at
           << ", largest relative error " << largest_relative << " at " << relative_at;
    if (failures == 0) {
        return ::testing::AssertionSuccess() << report.str();
    }
    report << "; " << failures << " of " << expected.pixels.size() * 4
           << " channels do not match, the first at " << first_failure << ": expected "
           << first_expected << ", actual " << first_actual;
    // Values such as two NaNs with different payloads print alike, so the bits are shown too. The
    // switch to hex comes last to leave the counts and places above in decimal.
    if (tolerance.bitwise) {
        report << " (bits " << std::hex << bits_of(first_expected) << " and "
               << bits_of(first_actual) << ")";
    }
    return ::testing::AssertionFailure() << report.str();
}

void use_path(Path path) {
    cudacpu::testing::set_block_paths(path == Path::block);
}

std::string path_name(Path path) {
    // These strings become part of GoogleTest parameter names, which allow only letters, digits
    // and underscores.
    return path == Path::block ? "block" : "per_pixel";
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Path.
void PrintTo(Path path, std::ostream* out) {
    *out << path_name(path);
}

PathImages render_both_paths(const std::function<Image()>& render) {
    // Saved before use_path overwrites it, so a caller that had the block paths off gets them back
    // off. render runs twice, block first, and should build its textures anew if the second run
    // must not see the first one's results.
    const bool was_on = cudacpu::testing::block_paths();
    PathImages images;
    use_path(Path::block);
    images.block = render();
    use_path(Path::per_pixel);
    images.per_pixel = render();
    cudacpu::testing::set_block_paths(was_on);
    return images;
}

}  // namespace talvoren::test
