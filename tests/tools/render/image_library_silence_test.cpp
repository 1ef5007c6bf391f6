// What the image libraries print inside the silence never reaches standard error; what is
// printed around it does.
#include "tools/render/image_library_silence.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <opencv2/core/utils/logger.hpp>
#include <sstream>
#include <string>
#include <utility>

#include "tests/platform/scratch.h"

namespace {

using talvoren::render::ImageLibrarySilence;

// Standard error goes to a file for the test's lifetime.
class CapturedStandardError {
  public:
    explicit CapturedStandardError(std::string path) : path_(std::move(path)) {
        // Text still buffered belongs to the old target, so it is flushed before the descriptor is
        // switched.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int file = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, STDERR_FILENO);
        ::close(file);
    }
    ~CapturedStandardError() { restore(); }
    // A copy would hold the same saved descriptor and close it a second time.
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;

    // Ends the capture before reading, so what is printed afterwards goes to the original standard
    // error.
    std::string text() {
        restore();
        std::ifstream in(path_);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }

  private:
    // Runs from both text() and the destructor; setting saved_ to -1 makes the second call do
    // nothing. The flushes come before the switch back, or buffered text would miss the file.
    void restore() {
        if (saved_ >= 0) {
            std::cerr.flush();
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
    }

    std::string path_;
    int saved_ = -1;
};

TEST(ImageLibrarySilence, SwallowsEveryWayTheLibrariesPrintAndRestoresBoth) {
    talvoren::test::TempFolder folder;
    // Read before the silence begins, to compare with the level once it has ended.
    const cv::utils::logging::LogLevel level_before = cv::utils::logging::getLogLevel();
    CapturedStandardError captured(folder / "stderr.txt");
    std::fprintf(stderr, "before\n");
    {
        const ImageLibrarySilence silence;
        // As a codec library does, as OpenCV does itself, and through OpenCV's log.
        std::fprintf(stderr, "libpng error: Read Error\n");
        std::cerr << "imread_('x.png'): can't read data" << std::endl;
        CV_LOG_WARNING(nullptr, "global grfmt_tiff.cpp readData failed");
        // A direct write bypasses the buffers of stdio and iostream, so only redirecting the
        // descriptor itself can swallow it. It must still report all 4 bytes as written.
        EXPECT_EQ(::write(STDERR_FILENO, "raw\n", 4), 4);
    }
    std::cerr << "after" << std::endl;
    EXPECT_EQ(captured.text(), "before\nafter\n");
    EXPECT_EQ(cv::utils::logging::getLogLevel(), level_before);
}

}  // namespace
