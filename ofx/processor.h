#pragma once

#include <memory>
#include <string>

#include "ofx/image_ref.h"
#include "ofx/rgba_to_texture.h"
#include "ofxsupport/clip.h"
#include "ofxsupport/image_effect.h"
#include "ofxsupport/image_processor.h"
#include "ofxsupport/render_arguments.h"
#include "states/state.h"

namespace talvoren::ofx {

// Runs one render call on the GPU: fetches the host's source and output images, picks the
// stream the work runs on, uploads the source into a texture, runs the frame pipeline into a
// destination texture and writes the result into the output image. Made on the stack for one
// render call: setup, process, destroyed.
//
// The stream is the host's own when the host renders with CUDA and gives one; otherwise one is
// lent from the process-wide device cache, the devices taken in turn, and given back by the
// destructor. The images are device memory exactly when the host's CUDA flag is set.
class Processor : public OFX::ImageProcessor {
  public:
    // Copies the State; the render reads only the copy.
    Processor(OFX::ImageEffect& effect, const State& state);
    ~Processor() override;

    // Never throws. A failure (images the host refuses, source and output clips of different
    // depth or components, no stream to be had) is only logged and leaves no stream: process
    // then does nothing.
    void setup(OFX::Clip* source_clip, OFX::Clip* output_clip, const OFX::RenderArguments& args);

    // preProcess, processImagesCUDA and postProcess. Throws std::runtime_error, before any GPU
    // work, when an image is missing, is not packed float RGBA, or the output differs from the
    // source in size; std::bad_alloc when GPU memory runs out (with a host warning at most once
    // in six seconds). Pipeline errors other than memory are posted to the host, and the
    // output then receives the source unchanged.
    void process() override;
    void preProcess() override;
    void processImagesCUDA() override;
    void postProcess() override;

  private:
    void require_images() const;
    void give_back_queue() noexcept;

    bool wait_until_completed = false;
    State state;
    OFX::Clip* source_clip = nullptr;
    ImageRef source_image;
    ImageRef destination_image;
    std::unique_ptr<Image2Texture> uploader;
    Texture destination_texture;
    const void* command_queue = nullptr;
    bool owns_queue = false;
    bool processed = false;
    std::string upload_kernel_name = "kernel_buffer_to_texture";
    std::string download_kernel_name = "kernel_texture_to_buffer";
};

}  // namespace talvoren::ofx
