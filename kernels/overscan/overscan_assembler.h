#pragma once

#include <memory>

#include "assets/gate_catalogue.h"
#include "kernels/overscan/overscan_assemble_kernel.h"
#include "states/overscan.h"

namespace talvoren {

// Turns the gate definition and the Overscan settings into a frame's gate layer, at the fitted
// gate's size: the gate frame (gate edges and both perforation strips) and its mask. The pieces
// come from the process-wide gate cache.
class OverscanAssembler {
  public:
    struct GateLayer {
        Texture frame;
        Texture mask;
    };

    OverscanAssembler(const Texture& source,
                      std::shared_ptr<const OverscanBundleDefinition> definition,
                      const states::Overscan& overscan);

    // Empty when the cache gives no usable gate or strip.
    std::shared_ptr<GateLayer> assemble();

    // The assemble kernel's params for a frame of `frame_width` whose second strip is
    // `second_strip_width` wide.
    static OverscanAssembleParams make_params(const OverscanBundleDefinition& definition,
                                              const states::Overscan& overscan,
                                              std::uint64_t frame_width,
                                              std::uint64_t second_strip_width);

  private:
    Texture source_;
    std::shared_ptr<const OverscanBundleDefinition> definition_;
    states::Overscan overscan_;
};

}  // namespace talvoren
