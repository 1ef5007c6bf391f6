#include "tools/render/image_library_silence.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <opencv2/core/utils/logger.hpp>

namespace talvoren::render {
namespace {

// What was printed before the silence still reaches the terminal, and nothing written inside
// it reaches it after.
void flush_standard_error() {
    std::cerr.flush();
    std::fflush(stderr);
}

}  // namespace

ImageLibrarySilence::ImageLibrarySilence()
    : previous_log_level_(cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT)) {
    flush_standard_error();
    const int null_device = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null_device < 0) {
        // Without /dev/null the codecs stay audible; the command still works.
        return;
    }
    saved_stderr_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_stderr_ >= 0 && ::dup2(null_device, STDERR_FILENO) < 0) {
        ::close(saved_stderr_);
        saved_stderr_ = -1;
    }
    ::close(null_device);
}

ImageLibrarySilence::~ImageLibrarySilence() {
    flush_standard_error();
    if (saved_stderr_ >= 0) {
        ::dup2(saved_stderr_, STDERR_FILENO);
        ::close(saved_stderr_);
    }
    cv::utils::logging::setLogLevel(static_cast<cv::utils::logging::LogLevel>(previous_log_level_));
}

}  // namespace talvoren::render
