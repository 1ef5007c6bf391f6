// The contract between a kernel module built for cudacpu and the library: the table entry each
// kernel exports and the texture and surface calls device code makes.
#pragma once

#include <cstddef>
#include <cstdint>

#include <surface_types.h>
#include <texture_types.h>
#include <vector_types.h>

namespace cudacpu {

// Each kernel of a module exports one entry named kernel_symbol_prefix + kernel name.
inline constexpr const char* kernel_symbol_prefix = "cudacpu_kernel_";
inline constexpr std::uint32_t kernel_entry_magic = 0x4b435043u;  // "CPCK"
inline constexpr std::uint32_t kernel_abi_version = 1;

struct LaunchGeometry {
    uint3 grid;
    uint3 block;
};

// Runs the blocks [first_block, end_block) of a launch, numbered x fastest, then y, then z.
using BlockRunner = void (*)(void* const* params, const LaunchGeometry& geometry,
                             std::uint64_t first_block, std::uint64_t end_block);

struct KernelEntry {
    std::uint32_t magic;
    std::uint32_t abi_version;
    const char* name;
    std::uint32_t param_count;
    BlockRunner run;
};

}  // namespace cudacpu

extern "C" {
// Texture reads. Coordinates a kernel does not pass are 0. The float form applies the sampler's
// filtering and read mode; the raw form point-samples and returns the channels' bits widened to
// 32 bits (sign-extended for signed channels).
__attribute__((visibility("default"))) float4 cudacpu_tex_fetch_float(cudaTextureObject_t texture,
                                                                      float x, float y, float z);
__attribute__((visibility("default"))) uint4 cudacpu_tex_fetch_raw(cudaTextureObject_t texture,
                                                                   float x, float y, float z);

// Surface access at byte offset x and rows y, slices z. boundary is a cudaSurfaceBoundaryMode; a
// trapping access out of range fails the running launch.
__attribute__((visibility("default"))) void cudacpu_surf_write(cudaSurfaceObject_t surface,
                                                               const void* value, std::size_t size,
                                                               int x, int y, int z, int boundary);
__attribute__((visibility("default"))) void cudacpu_surf_read(cudaSurfaceObject_t surface,
                                                              void* value, std::size_t size, int x,
                                                              int y, int z, int boundary);
}
