#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace talvoren::render {

// A frame as the render command moves it: 32-bit float RGBA, rows from the top.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<float> pixels;  // width * height * 4

    float* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width * 4; }
    const float* row(int y) const {
        return pixels.data() + static_cast<std::size_t>(y) * width * 4;
    }
};

enum class SampleDepth { uint8, uint16, float32 };

// Parses "8", "16" or "float"; empty for anything else.
std::optional<SampleDepth> parse_sample_depth(const std::string& text);

// Reads PNG, TIFF or OpenEXR into float RGBA. Integer samples are scaled to 0..1, a missing
// alpha becomes 1. Throws std::runtime_error with a one-line reason when the file is missing,
// cannot be decoded, or either side exceeds max_side.
RgbaImage read_image(const std::string& path, int max_side);

// Checks that the output can be written as asked: a known extension, a depth its format takes,
// and a file that can be opened for writing. Returns the depth to write. Throws
// std::runtime_error with a one-line reason otherwise.
SampleDepth check_output(const std::string& path, std::optional<SampleDepth> depth);

// Writes by extension: .png (8 or 16 bit, default 16), .tif/.tiff (16 bit or float, default
// float), .exr (float). Integer output clamps to 0..1 and writes NaN as 0. Throws
// std::runtime_error when the depth does not suit the format or the file cannot be written.
void write_image(const std::string& path, const RgbaImage& image, std::optional<SampleDepth> depth);

}  // namespace talvoren::render
