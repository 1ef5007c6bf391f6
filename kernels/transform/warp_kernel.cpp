/*
 * Turns four corner offsets into a perspective matrix and runs the warp kernel with such a matrix.
 * The solving function is separate from the class: a caller computes the matrix first and passes
 * it to the constructor, which puts it in a device buffer that setup binds for each launch. The
 * matrix is fixed for the life of the kernel, so another warp needs another WarpKernel.
 */
#include "kernels/transform/warp_kernel.h"

#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "kernels/core/require_textures.h"

namespace talvoren {

void warp_transform_matrix(const WarpOffsets& offsets, bool apply, WarpMatrix& matrix) {
    const std::array<cv::Point2f, 4> from{cv::Point2f(0, 1), cv::Point2f(1, 1), cv::Point2f(1, 0),
                                          cv::Point2f(0, 0)};
    std::array<cv::Point2f, 4> to = from;
    if (apply) {
        const std::array<float, 8>& w = offsets.w;
        // Positive offsets pull each corner inwards: w0 = 0.1 and w1 = 0.2 move (0, 1) to (0.1,
        // 0.8). All zeros leave the corners where they are.
        to = {cv::Point2f(w[0], 1 - w[1]), cv::Point2f(1 - w[2], 1 - w[3]),
              cv::Point2f(1 - w[4], w[5]), cv::Point2f(w[6], w[7])};
    }
    // Set to the identity up front, so each early return below leaves a usable matrix.
    matrix = WarpMatrix{};
    cv::Mat solved;
    try {
        solved = cv::getPerspectiveTransform(from.data(), to.data(), cv::DECOMP_LU);
    } catch (const cv::Exception&) {
        return;
    }
    // The at<double> reads below need exactly this shape and element type.
    if (solved.rows != 3 || solved.cols != 3 || solved.type() != CV_64F) {
        return;
    }
    // The solver leaves a singular system's answer unsolved without saying so: the matrix must
    // take every corner where it was asked to.
    for (std::size_t i = 0; i < from.size(); ++i) {
        const double x = from[i].x;
        const double y = from[i].y;
        const double X =
            solved.at<double>(0, 0) * x + solved.at<double>(0, 1) * y + solved.at<double>(0, 2);
        const double Y =
            solved.at<double>(1, 0) * x + solved.at<double>(1, 1) * y + solved.at<double>(1, 2);
        const double W =
            solved.at<double>(2, 0) * x + solved.at<double>(2, 1) * y + solved.at<double>(2, 2);
        // The finite tests catch W = 0 and are needed beside the distance tests, because a NaN
        // compares false with 1e-4 and would pass. The tolerance is in frame fractions, about 0.4
        // pixel across 4096.
        if (!std::isfinite(X / W) || !std::isfinite(Y / W) || std::fabs(X / W - to[i].x) > 1e-4 ||
            std::fabs(Y / W - to[i].y) > 1e-4) {
            return;
        }
    }
    WarpMatrix result;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const auto value = static_cast<float>(solved.at<double>(r, c));
            // A finite double can overflow to infinity as a float. Filling a separate result keeps
            // a half-written matrix from reaching the caller.
            if (!std::isfinite(value)) {
                return;
            }
            result.m[static_cast<std::size_t>(r * 3 + c)] = value;
        }
    }
    matrix = result;
}

// The buffer is filled from the matrix_ member, so matrix_ must stay declared before buffer_:
// members are initialised in declaration order.
WarpKernel::WarpKernel(const void* command_queue, const Texture& source, const Texture& destination,
                       const WarpMatrix& matrix, bool wait_until_completed,
                       const std::string& library_path)
    : Kernel(command_queue, "kernel_warp_perspective", source, destination, wait_until_completed,
             library_path),
      matrix_(matrix),
      buffer_(MemoryHolder::Make(command_queue, matrix_.m.data(), sizeof matrix_.m, 1)) {}

WarpKernel::~WarpKernel() = default;

void WarpKernel::process() {
    // Tested before require_textures, which would otherwise see the missing destination.
    if (get_destination()) {
        require_textures(get_name(), get_source(), get_destination());
        Kernel::process();
    }
}

void WarpKernel::setup(CommandEncoder& encoder) {
    encoder.set(buffer_, Args::matrix);
    Kernel::setup(encoder);
}

}  // namespace talvoren
