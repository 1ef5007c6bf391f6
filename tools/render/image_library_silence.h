#pragma once

namespace talvoren::render {

// Keeps the image libraries quiet while it lives: OpenCV's log goes silent, and what the codec
// libraries and OpenCV itself print straight to standard error goes to /dev/null, so that the
// command's one line is all the user reads of a bad file. It redirects the process's standard
// error, so nothing else should report on it meanwhile.
class ImageLibrarySilence {
  public:
    ImageLibrarySilence();
    ~ImageLibrarySilence();
    ImageLibrarySilence(const ImageLibrarySilence&) = delete;
    ImageLibrarySilence& operator=(const ImageLibrarySilence&) = delete;

  private:
    int previous_log_level_;
    int saved_stderr_ = -1;
};

}  // namespace talvoren::render
