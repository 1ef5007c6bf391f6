#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace talvoren::image_generator {

// Fills one row of 8-bit pixels (width x channels bytes) for row index y.
using RowSource = std::function<void(std::uint32_t y, std::uint8_t* row)>;

// Encodes an 8-bit RGBA image as a PNG file in memory: IHDR, pHYs, iTXt (the authoring note),
// one IDAT, IEND. Rows are asked for one at a time, so no whole image is held.
std::vector<std::uint8_t> encode_rgba_png(std::uint32_t width, std::uint32_t height,
                                          const std::string& note, const RowSource& rows);

// Encodes an 8-bit RGB image (no alpha) as a PNG file in memory: IHDR, tEXt (the authoring
// note), one IDAT, IEND.
std::vector<std::uint8_t> encode_rgb_png(std::uint32_t width, std::uint32_t height,
                                         const std::string& note, const RowSource& rows);

}  // namespace talvoren::image_generator
