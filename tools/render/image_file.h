#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ofxhost/frame_pixels.h"

namespace talvoren::render {

// A frame as the render command moves it: 32-bit float RGBA, rows from the top.
struct RgbaImage {
    int width = 0;
    int height = 0;
    ofxhost::FramePixels pixels;  // width * height * 4

    float* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width * 4; }
    const float* row(int y) const {
        return pixels.data() + static_cast<std::size_t>(y) * width * 4;
    }
};

enum class SampleDepth { uint8, uint16, float32 };

// Parses "8", "16" or "float"; empty for anything else.
std::optional<SampleDepth> parse_sample_depth(const std::string& text);

// Reads a PNG, TIFF or OpenEXR file into float RGBA. Integer samples are scaled to 0..1, a missing
// alpha becomes 1. Only a regular file is opened, and one larger than any frame within the limit
// could need is not read. The file is read once: what is decoded is what was read. When the
// bytes read are a PNG or TIFF file, which OpenCV decodes, before_opencv_decode runs first (the
// command restarts there with the decoder limits, decoder_limits.h); OpenEXR files never call it.
// The image libraries' own messages are silenced. Throws std::runtime_error with a one-line
// reason naming the file when it is missing, cannot be decoded, or either side exceeds max_side.
RgbaImage read_image(const std::string& path, int max_side,
                     const std::function<void()>& before_opencv_decode = {});

// Decodes the bytes of a PNG, TIFF or OpenEXR file as read_image does, with whatever the image
// libraries print left as it is. A declared size over max_side is refused before the pixels are
// allocated: for OpenEXR always (exr_file.h), for PNG and TIFF when the decoders' limits are set
// (decoder_limits.h), otherwise after the decode. Throws std::runtime_error with a one-line
// reason.
RgbaImage read_image_from_memory(std::span<const unsigned char> bytes, int max_side);

// Checks that the output can be written as asked: a known extension, a depth its format takes,
// and a place check_output_location (output_file.h) accepts; nothing is opened. Returns the
// depth to write. Throws std::runtime_error with a one-line reason otherwise.
SampleDepth check_output(const std::string& path, std::optional<SampleDepth> depth);

// Writes by extension: .png (8 or 16 bit, default 16), .tif/.tiff (16 bit or float, default
// float), .exr (float, as encode_exr in exr_file.h writes it). Integer output clamps to 0..1 and
// writes NaN as 0. The file is encoded in memory and put in place by replace_output_file
// (output_file.h). Throws std::runtime_error
// when the depth does not suit the format or the file cannot be encoded or written.
void write_image(const std::string& path, const RgbaImage& image, std::optional<SampleDepth> depth);

}  // namespace talvoren::render
