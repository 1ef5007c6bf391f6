#pragma once

#include <string>

#include "ofxsupport/ofx_core.h"
#include "ofxsupport/ofx_names.h"

namespace ofxhost {

// The image a clip hands out through clipGetImage, at any time asked. The caller owns the
// pixels and keeps them alive and unchanged while the plug-in may read or write them (during
// the render). `data` points at the first pixel of row bounds.y1; rows follow at row_bytes.
// In CUDA renders it is device memory, otherwise host memory. Depth and components are what
// the image reports; they may differ from the clip's own (to test a plug-in's checks).
struct ClipImage {
    void* data = nullptr;
    OfxRectI bounds{0, 0, 0, 0};
    int row_bytes = 0;
    std::string depth = kOfxBitDepthFloat;
    std::string components = kOfxImageComponentRGBA;
};

// A packed float RGBA image of width x height pixels at the origin.
inline ClipImage rgba_float_image(void* data, int width, int height) {
    return ClipImage{data,
                     {0, 0, width, height},
                     width * 4 * static_cast<int>(sizeof(float)),
                     kOfxBitDepthFloat,
                     kOfxImageComponentRGBA};
}

}  // namespace ofxhost
