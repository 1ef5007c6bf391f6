/*
 * Reads and writes float RGBA frames as PNG, TIFF or OpenEXR. On input the extension only admits
 * the file; its leading bytes then choose the decoder, with OpenEXR data going to decode_exr and
 * the rest through OpenCV and to_float_rgba. On output the extension alone decides, check_output
 * settles the sample depth, and the pixels are either streamed by encode_exr or encoded in memory
 * by OpenCV before the file is replaced. Errors leave as std::runtime_error, and read_image puts
 * the path in front of those raised while decoding.
 */
#include "tools/render/image_file.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <stdexcept>

#include "tools/render/exr_file.h"
#include "tools/render/image_library_silence.h"
#include "tools/render/input_file.h"
#include "tools/render/output_file.h"

namespace talvoren::render {
namespace {

enum class Format { png, tiff, exr };

// "shot.TIF" gives ".tif", and a name without an extension gives an empty string, which format_of
// turns into nullopt. The lambda takes unsigned char because std::tolower is undefined for
// negative values.
std::string lower_extension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

std::optional<Format> format_of(const std::string& path) {
    const std::string ext = lower_extension(path);
    if (ext == ".png")
        return Format::png;
    if (ext == ".tif" || ext == ".tiff")
        return Format::tiff;
    if (ext == ".exr")
        return Format::exr;
    return std::nullopt;
}

// Writes the decoded samples into rgba (float, four channels, of the decoded size) as RGBA.
void to_float_rgba(const cv::Mat& decoded, cv::Mat& rgba) {
    // Integer samples are divided by their type's maximum, so 255 in 8 bits and 65535 in 16 bits
    // both become 1.0. Floating-point samples keep their values, including those outside 0..1;
    // signed integer types are refused.
    double scale = 1.0;
    switch (decoded.depth()) {
        case CV_8U:
            scale = 1.0 / 255.0;
            break;
        case CV_16U:
            scale = 1.0 / 65535.0;
            break;
        case CV_32F:
            break;
        case CV_16F:
        case CV_64F:
            break;
        default:
            throw std::runtime_error("unsupported sample type");
    }
    cv::Mat as_float;
    decoded.convertTo(as_float, CV_32F, scale);
    // OpenCV decodes colour as BGR, so red and blue change places here. Grey is repeated into R, G
    // and B, and an image without alpha gets 1.0. Two channels, such as grey with alpha, end in
    // the error.
    switch (as_float.channels()) {
        case 1:
            cv::cvtColor(as_float, rgba, cv::COLOR_GRAY2RGBA);
            break;
        case 3:
            cv::cvtColor(as_float, rgba, cv::COLOR_BGR2RGBA);
            break;
        case 4:
            cv::cvtColor(as_float, rgba, cv::COLOR_BGRA2RGBA);
            break;
        default:
            throw std::runtime_error("unsupported channel count " +
                                     std::to_string(as_float.channels()));
    }
}

// Only the three formats the command documents reach a decoder; OpenCV would try every codec
// it has on whatever it is given.
std::optional<Format> format_by_signature(std::span<const unsigned char> bytes) {
    const auto starts_with = [&](std::initializer_list<unsigned char> magic) {
        return bytes.size() >= magic.size() &&
               std::equal(magic.begin(), magic.end(), bytes.begin());
    };
    if (starts_with({0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}))
        return Format::png;
    // Classic TIFF carries 42 and BigTIFF 43, each in little-endian (II) or big-endian (MM) order.
    if (starts_with({'I', 'I', 42, 0}) || starts_with({'M', 'M', 0, 42}) ||
        starts_with({'I', 'I', 43, 0}) || starts_with({'M', 'M', 0, 43}))
        return Format::tiff;
    if (starts_with({0x76, 0x2f, 0x31, 0x01}))
        return Format::exr;
    return std::nullopt;
}

// The largest file a frame within the size limit can need: four uncompressed samples of up to
// eight bytes per pixel, and room for metadata; never more than one OpenCV buffer holds.
std::uint64_t largest_input_file(int max_side) {
    constexpr std::uint64_t metadata = 64u << 20;
    constexpr std::uint64_t bytes_per_pixel = 4 * 8;
    const std::uint64_t side = static_cast<std::uint64_t>(max_side);
    const std::uint64_t pixels = side * side;
    const std::uint64_t buffer = INT_MAX;
    // Dividing the buffer's room instead of multiplying the pixels keeps the sum within INT_MAX. A
    // max_side of 4096 gives 16777216 * 32 + 67108864 = 603979776 bytes; 8192 has 67108864 pixels,
    // over the 65011711 that fit, and gets INT_MAX.
    return pixels > (buffer - metadata) / bytes_per_pixel ? buffer
                                                          : pixels * bytes_per_pixel + metadata;
}

}  // namespace

std::optional<SampleDepth> parse_sample_depth(const std::string& text) {
    if (text == "8")
        return SampleDepth::uint8;
    if (text == "16")
        return SampleDepth::uint16;
    if (text == "float" || text == "32")
        return SampleDepth::float32;
    return std::nullopt;
}

RgbaImage read_image(const std::string& path, int max_side,
                     const std::function<void()>& before_opencv_decode) {
    if (!format_of(path)) {
        throw std::runtime_error("input '" + path + "': not a .png, .tif, .tiff or .exr file");
    }
    // Outside the try block below, so an error from reading the file passes on without the added
    // prefix.
    const FileBytes bytes = read_input_file(path, largest_input_file(max_side));
    const std::optional<Format> format = format_by_signature(bytes);
    // OpenEXR input skips the callback because decode_exr checks the header's size itself. Bytes
    // of no known format skip it too and are refused in read_image_from_memory.
    if (before_opencv_decode && format && *format != Format::exr) {
        before_opencv_decode();
    }
    try {
        const ImageLibrarySilence silence;
        return read_image_from_memory(bytes, max_side);
    } catch (const std::exception& e) {
        throw std::runtime_error("input '" + path + "': " + e.what());
    }
}

RgbaImage read_image_from_memory(std::span<const unsigned char> bytes, int max_side) {
    const std::optional<Format> format = format_by_signature(bytes);
    if (!format) {
        throw std::runtime_error("not a PNG, TIFF or OpenEXR image");
    }
    // The size becomes an int column count below, so a larger one would not survive the cast.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        throw std::runtime_error("the file is larger than the decoders take");
    }
    if (*format == Format::exr) {
        return decode_exr(bytes, max_side);
    }
    // A header over the bytes; imdecode only reads them.
    const cv::Mat buffer(1, static_cast<int>(bytes.size()), CV_8U,
                         const_cast<unsigned char*>(bytes.data()));
    cv::Mat decoded;
    try {
        decoded = cv::imdecode(buffer, cv::IMREAD_UNCHANGED);
    } catch (const cv::Exception& e) {
        // The decoders' size check, which runs on the header before any pixel is allocated.
        if (e.func == "validateInputImageSize") {
            throw std::runtime_error("its declared size exceeds the frame size limit of " +
                                     std::to_string(max_side));
        }
        throw std::runtime_error("cannot be decoded: " + e.err);
    }
    // imdecode reports many failures by returning an empty Mat rather than by throwing.
    if (decoded.empty()) {
        throw std::runtime_error("cannot be decoded");
    }
    // Catches an oversized frame when the decoder ran without limits matching max_side, though its
    // pixels have been allocated by then.
    if (decoded.cols > max_side || decoded.rows > max_side) {
        throw std::runtime_error(std::to_string(decoded.cols) + " x " +
                                 std::to_string(decoded.rows) +
                                 " exceeds the frame size limit of " + std::to_string(max_side));
    }

    // Converted straight into the image's pixels, which the Mat only wraps.
    RgbaImage image{
        decoded.cols, decoded.rows,
        ofxhost::FramePixels(static_cast<std::size_t>(decoded.cols) * decoded.rows * 4)};
    // Size and type must be exactly what cvtColor produces: it then writes into this memory,
    // whereas a mismatch would make it allocate a new buffer and leave image.pixels unfilled.
    cv::Mat rgba(image.height, image.width, CV_32FC4, image.pixels.data());
    try {
        to_float_rgba(decoded, rgba);
    } catch (const cv::Exception& e) {
        throw std::runtime_error("cannot be converted to RGBA: " + e.err);
    }
    return image;
}

SampleDepth check_output(const std::string& path, std::optional<SampleDepth> depth) {
    const std::optional<Format> format = format_of(path);
    if (!format) {
        throw std::runtime_error("output '" + path + "': not a .png, .tif, .tiff or .exr file");
    }
    // With no depth asked for, PNG gets 16 bits and the other two formats get float, so the
    // default passes the check that follows.
    const SampleDepth chosen =
        depth.value_or(*format == Format::png ? SampleDepth::uint16 : SampleDepth::float32);
    const bool allowed = (*format == Format::png && chosen != SampleDepth::float32) ||
                         (*format == Format::tiff && chosen != SampleDepth::uint8) ||
                         (*format == Format::exr && chosen == SampleDepth::float32);
    if (!allowed) {
        throw std::runtime_error("output '" + path +
                                 "': PNG takes 8 or 16 bit, TIFF 16 bit or float, EXR float");
    }
    check_output_location(path);
    return chosen;
}

void write_image(const std::string& path, const RgbaImage& image,
                 std::optional<SampleDepth> depth) {
    // Checked before any encoding work, so an unsuitable path or depth fails early.
    const SampleDepth chosen = check_output(path, depth);
    if (format_of(path) == Format::exr) {
        // The encoder writes its chunks directly to the file, so no complete encoded copy is held
        // in memory.
        replace_output_file(path, [&](OutputFileWriter& file) { encode_exr(image, file); });
        return;
    }

    cv::Mat bgra(image.height, image.width, CV_32FC4);
    for (int y = 0; y < image.height; ++y) {
        const float* src = image.row(y);
        cv::Vec4f* dst = bgra.ptr<cv::Vec4f>(y);
        for (int x = 0; x < image.width; ++x) {
            // Swaps R and B, since imencode expects BGRA; it is the reverse of what to_float_rgba
            // does on reading.
            dst[x] = cv::Vec4f(src[4 * x + 2], src[4 * x + 1], src[4 * x + 0], src[4 * x + 3]);
        }
    }

    // Shares bgra's pixels without copying them. For float output it stays that way, so NaN and
    // values outside 0..1 reach the file.
    cv::Mat out = bgra;
    if (chosen != SampleDepth::float32) {
        // Integer files hold display values: NaN becomes 0, the rest clamps to 0..1.
        cv::patchNaNs(bgra, 0.0);
        cv::Mat clamped = cv::max(cv::min(bgra, 1.0), 0.0);
        const bool eight = chosen == SampleDepth::uint8;
        // The target type differs from that of out, so convertTo gives it a buffer of its own. At
        // 16 bits, 1.7 has been clamped to 1.0 and becomes 65535, and -0.2 becomes 0.
        clamped.convertTo(out, eight ? CV_8U : CV_16U, eight ? 255.0 : 65535.0);
    }

    std::vector<unsigned char> encoded;
    bool was_encoded = false;
    std::string reason;
    {
        const ImageLibrarySilence silence;
        try {
            // The extension picks OpenCV's encoder. Failure shows either as false, which leaves
            // the reason empty, or as an exception, whose text is kept; both end in the error
            // below.
            was_encoded = cv::imencode(lower_extension(path), out, encoded);
        } catch (const cv::Exception& e) {
            reason = e.err;
        }
    }
    if (!was_encoded) {
        throw std::runtime_error("output '" + path + "': cannot be encoded" +
                                 (reason.empty() ? "" : ": " + reason));
    }
    // Reached only with a complete encoding, so a failed one never touches an existing output.
    replace_output_file(path, encoded);
}

}  // namespace talvoren::render
