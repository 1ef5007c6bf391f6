// Texture and surface objects over arrays, read by device code on every sample.
#pragma once

#include <cstdint>
#include <memory>

#include "cudacpu/api.h"
#include "cudacpu/arrays.h"
#include "cudacpu/handles.h"

namespace cudacpu {

struct TextureObject;

// Filtered reads for one texel encoding, chosen when the object is made.
using FloatSampler = float4 (*)(const TextureObject& texture, float x, float y, float z);

struct TextureObject {
    std::shared_ptr<const Array> array;
    FloatSampler sample_float;
    cudaTextureAddressMode address[3];
    bool linear;           // linear filtering of float results
    bool normalized_read;  // 8- and 16-bit integers read as [0, 1] or [-1, 1]
    bool normalized_coords;
    float border[4];
};

struct SurfaceObject {
    std::shared_ptr<const Array> array;
};

ObjectTable<TextureObject>& texture_objects();
ObjectTable<SurfaceObject>& surface_objects();

}  // namespace cudacpu
