#include "talvoren/gpu/device_prelude.h"

// A texture argument a kernel never reads (a source its signature holds for the launch's sake):
// the texture record as it stands, under a type of its own, so that the cpu runner does not ask
// for its texels before each block, which would read a whole frame from memory for nothing.
#pragma once

#include "kernels/device/pixel.h"

namespace talvoren::device {

template <typename T = float4>
struct unread_texture2d : texture2d<T> {};

#if !defined(__CUDACC__)
// Chosen over texture2d's by the runner for an unread texture: nothing to fetch.
template <typename T>
inline void prefetch_block_texels(const unread_texture2d<T>&, const uint3&) {}
#endif

}  // namespace talvoren::device
