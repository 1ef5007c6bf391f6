// The contract between a kernel module built for cudacpu and the library: the table entry each
// kernel exports, the plain views of texture and surface objects device code reads directly, and
// the calls it makes for what it does not handle inline.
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
inline constexpr std::uint32_t kernel_abi_version = 3;

struct LaunchGeometry {
    uint3 grid;
    uint3 block;
};

// Runs the blocks [first_block, end_block) of a launch: the blocks of each layer (z), in an order
// the module picks, then the next layer.
using BlockRunner = void (*)(void* const* params, const LaunchGeometry& geometry,
                             std::uint64_t first_block, std::uint64_t end_block);

struct KernelEntry {
    std::uint32_t magic;
    std::uint32_t abi_version;
    const char* name;
    std::uint32_t param_count;
    const std::uint32_t* param_sizes;  // bytes of each parameter, param_count of them
    BlockRunner run;
};

// One axis of a texture as sampling sees it.
struct TextureAxis {
    long n;                       // texels
    float scale;                  // n for normalised coordinates, else 1
    cudaTextureAddressMode mode;  // wrap and mirror act as clamp without normalised coordinates
};

struct TextureView;
// Filtered reads in one texel encoding.
using FloatSampler = float4 (*)(const TextureView& texture, float x, float y, float z);

// What sampling needs of a texture object, fixed when the object is made. Valid while the object
// lives.
struct TextureView {
    const unsigned char* texels;
    std::size_t texel_bytes;
    std::size_t row_bytes;
    std::size_t slice_bytes;
    int dimensions;     // 1, 2 or 3
    int channels;       // 1, 2 or 4
    int channel_bytes;  // 1, 2 or 4
    bool is_signed;     // signed integer channels
    bool float32;       // 32-bit float channels
    bool linear;        // linear filtering of float reads
    TextureAxis axis[3];
    FloatSampler sample_float;
    float border[4];
    std::uint32_t border_bits[4];  // the border colour in the texel's own encoding
};

// What an access needs of a surface object. Valid while the object lives.
struct SurfaceView {
    unsigned char* texels;
    long row_bytes;
    long height;  // 1 for 1D
    long depth;   // 1 for 1D and 2D
    std::size_t slice_bytes;
};

// The element of `size` bytes at byte offset x, row y, slice z; null when it is not wholly inside.
inline unsigned char* surface_element(const SurfaceView& s, long size, long x, long y, long z) {
    const bool inside = x >= 0 && size <= s.row_bytes && x <= s.row_bytes - size && y >= 0 &&
                        y < s.height && z >= 0 && z < s.depth;
    return inside ? s.texels + static_cast<std::size_t>(z) * s.slice_bytes +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(s.row_bytes) +
                        static_cast<std::size_t>(x)
                  : nullptr;
}

}  // namespace cudacpu

extern "C" {
// The view of a live object; null for a destroyed or unknown one.
__attribute__((visibility("default"))) const cudacpu::TextureView* cudacpu_texture_view(
    cudaTextureObject_t texture);
__attribute__((visibility("default"))) const cudacpu::SurfaceView* cudacpu_surface_view(
    cudaSurfaceObject_t surface);

// Whether device code may take its cpu-only block paths (cudacpu::testing::set_block_paths).
// Runners read it once per call, not per thread.
__attribute__((visibility("default"))) bool cudacpu_block_paths();

// Memory of the calling thread, at least `bytes` long and 64-byte aligned, for device code to
// keep what the threads of a block share (they run one after another on one thread). It stays
// the thread's until a larger request replaces it, contents lost; null when it cannot be had.
__attribute__((visibility("default"))) void* cudacpu_thread_scratch(std::size_t bytes);

// Surface access at byte offset x and rows y, slices z, whatever the place. boundary is a
// cudaSurfaceBoundaryMode; a trapping access out of range, or any access through a destroyed
// surface, fails the running launch.
__attribute__((visibility("default"))) void cudacpu_surf_write(cudaSurfaceObject_t surface,
                                                               const void* value, std::size_t size,
                                                               int x, int y, int z, int boundary);
__attribute__((visibility("default"))) void cudacpu_surf_read(cudaSurfaceObject_t surface,
                                                              void* value, std::size_t size, int x,
                                                              int y, int z, int boundary);
}
