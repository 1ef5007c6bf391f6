#include "src/platforms/cuda/image_decode.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

namespace talvoren {

namespace {

constexpr int not_supported = 300;
constexpr int failed = 400;

Error error_of(int code, const std::string& message) {
    return Error(make_error_code(code), message);
}

// The factor a value of the image's depth is multiplied by for the target's element type; false
// for a depth that is not taken.
bool scale_for(int depth, TextureDesc::PixelFormat format, double& scale) {
    const int column = format == TextureDesc::rgba8_uint    ? 0
                       : format == TextureDesc::rgba16_uint ? 1
                                                            : 2;
    static constexpr double eight_bit[] = {1.0, 256.0, 0.00390625};
    static constexpr double sixteen_bit[] = {0.00390625, 1.0, 1.52587890625e-05};
    static constexpr double thirty_two_bit[] = {1.52587890625e-05, 0.00390625,
                                                5.960464477539063e-08};
    static constexpr double floating[] = {256.0, 65536.0, 1.0};
    switch (depth) {
        case CV_8U:
        case CV_8S:
            scale = eight_bit[column];
            return true;
        case CV_16U:
            scale = sixteen_bit[column];
            return true;
        case CV_32S:
            scale = thirty_two_bit[column];
            return true;
        case CV_32F:
        case CV_64F:
        case CV_16F:
            scale = floating[column];
            return true;
        default:
            return false;
    }
}

Error convert(cv::Mat& image, TextureDesc::PixelFormat format) {
    double scale = 1.0;
    if (!scale_for(image.depth(), format, scale)) {
        return error_of(not_supported, "Image pixel depth is not supported");
    }
    int code = 0;
    switch (image.channels()) {
        case 1:
            code = cv::COLOR_GRAY2RGBA;
            break;
        case 3:
            code = cv::COLOR_BGR2RGBA;
            break;
        case 4:
            code = cv::COLOR_BGRA2RGBA;
            break;
        default:
            return error_of(not_supported, "Image channels depth is not supported");
    }
    // The colour conversion takes 8-bit, 16-bit and float images only; the other depths of the
    // table reach it as floats, which keeps their values for the scaling after it.
    if (image.depth() != CV_8U && image.depth() != CV_16U && image.depth() != CV_32F) {
        image.convertTo(image, CV_MAKETYPE(CV_32F, image.channels()));
    }
    cv::cvtColor(image, image, code);
    const int target = format == TextureDesc::rgba8_uint    ? CV_8UC4
                       : format == TextureDesc::rgba16_uint ? CV_16UC4
                                                            : CV_32FC4;
    image.convertTo(image, target, scale, 0.0);
    return Error();
}

// The codec builds its decoder list on first use behind a guard the thread sanitizer cannot
// see; asking it once behind a guard of ours orders that list for every later decoding thread.
void build_decoder_list_once() {
    static const bool built = [] {
        const std::vector<std::uint8_t> unknown(16, 0);
        return cv::imdecode(unknown, cv::IMREAD_UNCHANGED).empty();
    }();
    static_cast<void>(built);
}

// Bytes that OpenCV may hand to its DICOM decoder: "DICM" after the 128-byte preamble, whatever
// comes before it (a decoder that is built in but switched off, as OpenEXR's, claims nothing).
// That decoder's library asserts on a damaged file, which aborts the whole process; no image of
// ours is a DICOM file.
bool reaches_dicom_decoder(const std::vector<std::uint8_t>& encoded) {
    constexpr std::size_t preamble = 128;
    constexpr std::uint8_t magic[] = {'D', 'I', 'C', 'M'};
    return encoded.size() >= preamble + sizeof magic &&
           std::equal(std::begin(magic), std::end(magic),
                      encoded.begin() + static_cast<long>(preamble));
}

Error decode_into(const std::vector<std::uint8_t>& encoded, TextureDesc::PixelFormat format,
                  cv::Mat& image) {
    if (reaches_dicom_decoder(encoded)) {
        return error_of(failed, "DICOM files are not decoded");
    }
    try {
        build_decoder_list_once();
        image = cv::imdecode(encoded, cv::IMREAD_UNCHANGED);
        return convert(image, format);
    } catch (const cv::Exception& error) {
        return error_of(failed, error.what());
    } catch (const std::exception& error) {
        return error_of(failed, error.what());
    }
}

}  // namespace

Error decode_texture_pixels(const std::vector<std::uint8_t>& encoded,
                            TextureDesc::PixelFormat format, std::vector<std::uint8_t>& pixels,
                            std::size_t& width, std::size_t& height) {
    width = 0;
    height = 0;
    cv::Mat image;
    if (Error error = decode_into(encoded, format, image)) {
        return error;
    }
    // convertTo made one continuous block of rows.
    const std::size_t bytes = image.total() * image.elemSize();
    try {
        pixels.assign(image.ptr(), image.ptr() + bytes);
    } catch (const std::exception& error) {
        return error_of(failed, error.what());
    }
    width = static_cast<std::size_t>(image.cols);
    height = static_cast<std::size_t>(image.rows);
    return Error();
}

}  // namespace talvoren
