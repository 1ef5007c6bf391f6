#include "ofxsupport/image_processor.h"

namespace OFX {

void ImageProcessor::setGPURenderArgs(const RenderArguments& args) {
    cuda_enabled_ = args.isEnabledCudaRender;
    cuda_stream_ = args.isEnabledCudaRender ? args.pCudaStream : nullptr;
}

void ImageProcessor::process() {
    preProcess();
    processImagesCUDA();
    postProcess();
}

}  // namespace OFX
