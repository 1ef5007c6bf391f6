#pragma once

#include <memory>
#include <string>

#include "processor/filter.h"

namespace talvoren {

class State;
class StreamTransform;
class FalseColorsKernel;
class ClippingColorsKernel;
class OutputBlendKernel;
class GateWeaveKernel;

namespace processor {

// The second stage of the frame pipeline ("Post Filter"), run after Base: the processed frame
// is blended with the unprocessed source by the output opacity, shaken by the gate weave, and
// shown as false colours or clipping marks, those two in the working space between a pair of
// stream transforms. The constructor decides from the `available` flags which kernels exist;
// update() decides from the `enabled` flags which run.
//
// Chain order: output blend, gate weave, input transform, false colours, clipping colours,
// output transform.
class Post : public Filter {
  public:
    // `reserved` has no effect here.
    Post(const void* command_queue, const State& state, const Texture& source,
         const Texture& unprocessed_source, const Texture& destination, bool reserved,
         bool wait_until_completed, const std::string& library_path);
    ~Post() override;

    void update(const State& state);
    // The frame the output blend mixes back in.
    void set_unprocessed_source(const Texture& texture);

  private:
    bool wait_flag;
    std::string library_path;
    std::shared_ptr<StreamTransform> input_transform;
    std::shared_ptr<StreamTransform> output_transform;
    std::shared_ptr<FalseColorsKernel> false_colors_kernel;
    std::shared_ptr<ClippingColorsKernel> clipping_colors_kernel;
    std::shared_ptr<OutputBlendKernel> output_blend;
    std::shared_ptr<GateWeaveKernel> gate_weave_kernel;
};

}  // namespace processor
}  // namespace talvoren
