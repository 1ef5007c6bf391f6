#include "tools/render/image_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <stdexcept>

namespace talvoren::render {
namespace {

enum class Format { png, tiff, exr };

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

// OpenCV reads the OpenEXR switch once, on first use of the codec.
void enable_exr() {
    setenv("OPENCV_IO_ENABLE_OPENEXR", "1", 0);
}

// Writes the decoded samples into rgba (float, four channels, of the decoded size) as RGBA.
void to_float_rgba(const cv::Mat& decoded, cv::Mat& rgba) {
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

RgbaImage read_image(const std::string& path, int max_side) {
    enable_exr();
    if (!format_of(path)) {
        throw std::runtime_error("input '" + path + "': not a .png, .tif, .tiff or .exr file");
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        throw std::runtime_error("input '" + path + "': no such file");
    }
    if (!std::ifstream(path, std::ios::binary)) {
        throw std::runtime_error("input '" + path + "': cannot be opened for reading");
    }

    cv::Mat decoded;
    try {
        decoded = cv::imread(path, cv::IMREAD_UNCHANGED);
    } catch (const cv::Exception& e) {
        throw std::runtime_error("input '" + path + "': cannot be decoded: " + e.msg);
    }
    if (decoded.empty()) {
        throw std::runtime_error("input '" + path + "': cannot be decoded");
    }
    if (decoded.cols > max_side || decoded.rows > max_side) {
        throw std::runtime_error("input '" + path + "': " + std::to_string(decoded.cols) + " x " +
                                 std::to_string(decoded.rows) +
                                 " exceeds the frame size limit of " + std::to_string(max_side));
    }

    // Converted straight into the image's pixels, which the Mat only wraps.
    RgbaImage image{decoded.cols, decoded.rows,
                    std::vector<float>(static_cast<std::size_t>(decoded.cols) * decoded.rows * 4)};
    cv::Mat rgba(image.height, image.width, CV_32FC4, image.pixels.data());
    try {
        to_float_rgba(decoded, rgba);
    } catch (const std::exception& e) {
        throw std::runtime_error("input '" + path + "': " + e.what());
    }
    return image;
}

SampleDepth check_output(const std::string& path, std::optional<SampleDepth> depth) {
    const std::optional<Format> format = format_of(path);
    if (!format) {
        throw std::runtime_error("output '" + path + "': not a .png, .tif, .tiff or .exr file");
    }
    const SampleDepth chosen =
        depth.value_or(*format == Format::png ? SampleDepth::uint16 : SampleDepth::float32);
    const bool allowed = (*format == Format::png && chosen != SampleDepth::float32) ||
                         (*format == Format::tiff && chosen != SampleDepth::uint8) ||
                         (*format == Format::exr && chosen == SampleDepth::float32);
    if (!allowed) {
        throw std::runtime_error("output '" + path +
                                 "': PNG takes 8 or 16 bit, TIFF 16 bit or float, EXR float");
    }
    // Opened for appending, so an existing file is left as it is; one made here is removed.
    const bool existed = std::filesystem::exists(path);
    const bool opened = std::ofstream(path, std::ios::binary | std::ios::app).good();
    if (!opened) {
        throw std::runtime_error("output '" + path +
                                 "': cannot be written: " + std::strerror(errno));
    }
    if (!existed) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    return chosen;
}

void write_image(const std::string& path, const RgbaImage& image,
                 std::optional<SampleDepth> depth) {
    enable_exr();
    const SampleDepth chosen = check_output(path, depth);

    cv::Mat bgra(image.height, image.width, CV_32FC4);
    for (int y = 0; y < image.height; ++y) {
        const float* src = image.row(y);
        cv::Vec4f* dst = bgra.ptr<cv::Vec4f>(y);
        for (int x = 0; x < image.width; ++x) {
            dst[x] = cv::Vec4f(src[4 * x + 2], src[4 * x + 1], src[4 * x + 0], src[4 * x + 3]);
        }
    }

    cv::Mat out = bgra;
    if (chosen != SampleDepth::float32) {
        // Integer files hold display values: NaN becomes 0, the rest clamps to 0..1.
        cv::patchNaNs(bgra, 0.0);
        cv::Mat clamped = cv::max(cv::min(bgra, 1.0), 0.0);
        const bool eight = chosen == SampleDepth::uint8;
        clamped.convertTo(out, eight ? CV_8U : CV_16U, eight ? 255.0 : 65535.0);
    }

    // Written beside the output and renamed over it, so a failed write never leaves a cut-off
    // file or destroys the one that was there. The codec is picked by the extension.
    const std::filesystem::path target(path);
    std::string partial_name = ".";
    partial_name += target.stem().string();
    partial_name += ".partial";
    partial_name += target.extension().string();
    const std::filesystem::path partial = target.parent_path() / partial_name;
    bool written = false;
    std::string reason;
    try {
        written = cv::imwrite(partial.string(), out);
    } catch (const cv::Exception& e) {
        reason = e.msg;
    }
    std::error_code ec;
    if (written) {
        std::filesystem::rename(partial, target, ec);
        if (!ec) {
            return;
        }
        reason = ec.message();
    }
    std::filesystem::remove(partial, ec);
    std::string message = "output '" + path + "': cannot be written";
    if (!reason.empty()) {
        message += ": ";
        message += reason;
    }
    throw std::runtime_error(message);
}

}  // namespace talvoren::render
