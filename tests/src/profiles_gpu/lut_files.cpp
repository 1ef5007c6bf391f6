/*
 * Makes the LUT images, the files that carry them and the reference colours the GPU profile tests
 * compare with. A colour map is sampled on a regular grid and encoded as a TIFF, which the file
 * writers hand to the profile writer. The same map given to the trilinear reference tells what a
 * lookup in that table should return, so image and reference must use the same grid.
 */
#include "tests/src/profiles_gpu/lut_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <opencv2/imgcodecs.hpp>

#include "tests/src/profile_files/profile_writer.h"

namespace talvoren::test {

const std::vector<std::uint8_t>& test_key() {
    static const std::vector<std::uint8_t> key = [] {
        std::vector<std::uint8_t> bytes(32);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // The sum passes 255 from index 28 on, where 61 + 196 = 257 is stored as 1; the cast
            // makes that wrap explicit.
            bytes[i] = static_cast<std::uint8_t>(0x3d + 7 * i);
        }
        return bytes;
    }();
    return key;
}

std::vector<std::uint8_t> square_lut_image(int level, const ColourMap& map) {
    // The image holds exactly one pixel per grid point, since side squared equals points cubed: 8
    // * 8 = 4 * 4 * 4 at level 2. The level must be at least 2, or the step below divides by zero.
    const int points = level * level;
    const int side = level * level * level;
    cv::Mat image(side, side, CV_32FC3);
    const float step = 1.0f / static_cast<float>(points - 1);
    for (int i = 0; i < side * side; ++i) {
        // Red runs fastest and blue slowest. At level 2, i = 27 gives r = 3, g = 2, b = 1 and
        // lands in row 3, column 3.
        const int r = i % points;
        const int g = (i / points) % points;
        const int b = i / (points * points);
        const Colour out = map({r * step, g * step, b * step});
        // OpenCV keeps colour images in blue, green, red order, so the channels are turned round
        // here for the file to hold them as red, green, blue.
        image.at<cv::Vec3f>(i / side, i % side) = cv::Vec3f(out[2], out[1], out[0]);
    }
    std::vector<std::uint8_t> encoded;
    // Uncompressed: a float colour TIFF is otherwise stored in a lossy log encoding.
    EXPECT_TRUE(cv::imencode(".tiff", image, encoded, {cv::IMWRITE_TIFF_COMPRESSION, 1}));
    return encoded;
}

Colour trilinear(const ColourMap& map, int points, const Colour& c) {
    int low[3];
    float weight[3];
    for (int axis = 0; axis < 3; ++axis) {
        // NaN needs its own branch: clamp would let it through, and converting it to an integer is
        // undefined.
        const float v = std::isnan(c[axis]) ? 0.0f : std::clamp(c[axis], 0.0f, 1.0f);
        const float position = v * static_cast<float>(points - 1);
        // The cap leaves an upper neighbour even at the top end. With 4 points, a value of 1 gives
        // position 3, low 2 and weight 1, so the last point is hit exactly.
        low[axis] = std::min(static_cast<int>(position), points - 2);
        weight[axis] = position - static_cast<float>(low[axis]);
    }
    const float step = 1.0f / static_cast<float>(points - 1);
    Colour out{};
    // Bits 0, 1 and 2 of the corner number pick the upper neighbour in red, green and blue; corner
    // 5 is upper red, lower green, upper blue. The eight weights add up to 1.
    for (int corner = 0; corner < 8; ++corner) {
        float w = 1.0f;
        Colour grid{};
        for (int axis = 0; axis < 3; ++axis) {
            const int up = (corner >> axis) & 1;
            w *= up ? weight[axis] : 1.0f - weight[axis];
            grid[axis] = static_cast<float>(low[axis] + up) * step;
        }
        const Colour value = map(grid);
        for (int channel = 0; channel < 3; ++channel) {
            out[channel] += w * value[channel];
        }
    }
    return out;
}

Colour identity(const Colour& c) {
    return c;
}

Colour red_blue_swap(const Colour& c) {
    return {c[2], c[1], c[0]};
}

void write_clut_file(const std::string& path, const std::vector<std::uint8_t>& payload,
                     const std::vector<std::uint8_t>& key) {
    // A failure is recorded without stopping, so the calling test runs on after it.
    const Error error = profiles::writer::write_profile_file(
        path, profiles::writer::write_clut_packet({{"nsid", "camera"}}, payload, key));
    EXPECT_FALSE(error) << error.message();
}

void write_mlut_file(const std::string& path,
                     const std::vector<std::vector<std::uint8_t>>& payloads,
                     const std::vector<std::uint8_t>& key) {
    const Error error = profiles::writer::write_profile_file(
        path, profiles::writer::write_mlut_packet({{"nsid", "film"}}, payloads, key));
    EXPECT_FALSE(error) << error.message();
}

}  // namespace talvoren::test
