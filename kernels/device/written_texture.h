#include "talvoren/gpu/device_prelude.h"

// A kernel's destination that it writes, every texel of it once, and reads, if at all, only as
// another argument of the launch (a source that may be the destination itself): the texture
// record as it stands, under a type of its own, so that the cpu runner does not ask for its
// texels before a block runs. Fetched ahead, each of its lines would come in from memory only to
// be overwritten, which costs what reading the frame costs; the block paths store such a frame
// past the caches.
#pragma once

#include "kernels/device/pixel.h"

namespace talvoren::device {

template <typename T = float4>
struct written_texture2d : texture2d<T> {};

#if !defined(__CUDACC__)
// Chosen over texture2d's by the runner for a written texture: nothing to fetch.
template <typename T>
inline void prefetch_block_texels(const written_texture2d<T>&, const uint3&) {}
#endif

}  // namespace talvoren::device
