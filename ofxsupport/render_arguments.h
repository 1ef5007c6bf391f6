#pragma once

#include "ofxsupport/ofx_core.h"

namespace OFX {

// The in-arguments of one render action.
struct RenderArguments {
    double time = 0.0;
    OfxPointD renderScale = {1.0, 1.0};
    // The pixels to render, in pixel coordinates.
    OfxRectI renderWindow = {0, 0, 0, 0};
    // Set when the host renders with CUDA: every image's data is then device memory.
    bool isEnabledCudaRender = false;
    // The host's cudaStream_t, given only together with CUDA rendering; null otherwise.
    void* pCudaStream = nullptr;
};

namespace Private {

// Reads the render action's in-arguments. The CUDA properties are optional (a host without
// CUDA rendering does not know them); the rest throw OFX::Exception::Suite when missing.
RenderArguments read_render_arguments(OfxPropertySetHandle in_args);

}  // namespace Private
}  // namespace OFX
