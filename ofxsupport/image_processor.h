#pragma once

#include "ofxsupport/image.h"
#include "ofxsupport/ofx_core.h"
#include "ofxsupport/render_arguments.h"

namespace OFX {

class ImageEffect;

// The base of a render's worker: it knows the effect, the destination image, the render
// window and the host's GPU arguments, and runs its steps through process(). Only the CUDA
// path is offered; the plug-in renders nothing on the CPU.
class ImageProcessor {
  public:
    explicit ImageProcessor(ImageEffect& effect) : effect_(effect) {}
    virtual ~ImageProcessor() = default;
    ImageProcessor(const ImageProcessor&) = delete;
    ImageProcessor& operator=(const ImageProcessor&) = delete;

    void setDstImg(Image* image) { destination_ = image; }
    void setRenderWindow(const OfxRectI& window) { render_window_ = window; }
    // Takes the host's CUDA flag, and its stream only when the flag is set.
    void setGPURenderArgs(const RenderArguments& args);

    virtual void preProcess() {}
    virtual void processImagesCUDA() {}
    virtual void postProcess() {}
    // preProcess, processImagesCUDA, postProcess, in this order.
    virtual void process();

  protected:
    ImageEffect& effect_;
    Image* destination_ = nullptr;
    OfxRectI render_window_ = {0, 0, 0, 0};
    bool cuda_enabled_ = false;
    void* cuda_stream_ = nullptr;
};

}  // namespace OFX
