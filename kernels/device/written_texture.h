#include "talvoren/gpu/device_prelude.h"

// A kernel's destination that it writes, every texel of it once, and never reads: the cpu runner
// need not ask for its texels before a block runs, as for a texture a kernel never reads.
// Fetched ahead, each of its lines would come in from memory only to be overwritten, which costs
// what reading the frame costs; the block paths store such a frame past the caches.
#pragma once

#include "kernels/device/unread_texture.h"

namespace talvoren::device {

template <typename T = float4>
using written_texture2d = unread_texture2d<T>;

}  // namespace talvoren::device
