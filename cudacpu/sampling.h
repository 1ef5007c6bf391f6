// Texture sampling as the device's texture units do it.
#pragma once

#include "cudacpu/arrays.h"
#include "cudacpu/objects.h"

namespace cudacpu {

FloatSampler float_sampler(const TexelFormat& format, bool normalized_read);

}  // namespace cudacpu
