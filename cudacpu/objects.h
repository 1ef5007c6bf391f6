// Texture and surface objects over arrays, read by device code on every sample.
#pragma once

#include <cstdint>
#include <memory>

#include "cudacpu/api.h"
#include "cudacpu/arrays.h"
#include "cudacpu/handles.h"
#include "cudacpu/kernel_abi.h"

namespace cudacpu {

// The array stays alive while an object over it lives, so its view stays valid.
struct TextureObject {
    std::shared_ptr<const Array> array;
    TextureView view;
};

struct SurfaceObject {
    std::shared_ptr<const Array> array;
    SurfaceView view;
};

ObjectTable<TextureObject>& texture_objects();
ObjectTable<SurfaceObject>& surface_objects();

}  // namespace cudacpu
