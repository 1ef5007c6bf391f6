// First include of every kernel source in kernels/. Under nvcc it brings the toolkit's
// half-float header and makes the kernel registration a no-op; under g++ it supplies what nvcc
// builds in (thread and block indices, texture and surface calls, device math) on top of
// cudacpu, and the registration that lets cuModuleGetFunction find a kernel by name.
#pragma once

#include <cuda_fp16.h>
#include <vector_functions.h>
#include <vector_types.h>

#if defined(__CUDACC__)

#define TALVOREN_REGISTER_KERNEL(name)
#define TALVOREN_INLINE_BODY

#else

#include <math.h>

#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

#include <surface_types.h>
#include <texture_types.h>

#include "cudacpu/half4.h"
#include "cudacpu/kernel_abi.h"
#include "cudacpu/texel_sampling.h"

// Set by the block runner for the thread it is about to run. Initial-exec keeps an access to a
// plain thread-pointer load inside the per-thread loop.
#define TALVOREN_DEVICE_TLS thread_local __attribute__((tls_model("initial-exec")))
inline TALVOREN_DEVICE_TLS uint3 threadIdx;
inline TALVOREN_DEVICE_TLS uint3 blockIdx;
inline TALVOREN_DEVICE_TLS dim3 blockDim;
inline TALVOREN_DEVICE_TLS dim3 gridDim;
namespace talvoren::gpu::device {
// Set by device code that has done the work of every thread of its block: the runner then skips
// the block's other threads.
inline TALVOREN_DEVICE_TLS bool block_done;
// Whether device code may take its cpu-only block paths (block at once, direct texel access):
// cudacpu's switch, read by the runner once per call. Off, kernels run the per-pixel code a GPU
// runs.
inline TALVOREN_DEVICE_TLS bool block_paths;
}  // namespace talvoren::gpu::device
// Marks a lambda that device code runs per pixel to be inlined where it is called.
#define TALVOREN_INLINE_BODY __attribute__((always_inline))

// ---- device math that g++ lacks ----

inline int min(int a, int b) {
    return a < b ? a : b;
}
inline unsigned min(unsigned a, unsigned b) {
    return a < b ? a : b;
}
inline unsigned min(int a, unsigned b) {
    return min(static_cast<unsigned>(a), b);
}
inline unsigned min(unsigned a, int b) {
    return min(a, static_cast<unsigned>(b));
}
inline long min(long a, long b) {
    return a < b ? a : b;
}
inline unsigned long min(unsigned long a, unsigned long b) {
    return a < b ? a : b;
}
inline long long min(long long a, long long b) {
    return a < b ? a : b;
}
inline unsigned long long min(unsigned long long a, unsigned long long b) {
    return a < b ? a : b;
}
// fminf and fmaxf as the C library has them (a NaN loses; of equal values the second), inline.
inline float min(float a, float b) {
    return a < b || b != b ? a : b;
}
inline double min(double a, double b) {
    return fmin(a, b);
}
inline double min(float a, double b) {
    return fmin(a, b);
}
inline double min(double a, float b) {
    return fmin(a, b);
}
inline int max(int a, int b) {
    return a > b ? a : b;
}
inline unsigned max(unsigned a, unsigned b) {
    return a > b ? a : b;
}
inline unsigned max(int a, unsigned b) {
    return max(static_cast<unsigned>(a), b);
}
inline unsigned max(unsigned a, int b) {
    return max(a, static_cast<unsigned>(b));
}
inline long max(long a, long b) {
    return a > b ? a : b;
}
inline unsigned long max(unsigned long a, unsigned long b) {
    return a > b ? a : b;
}
inline long long max(long long a, long long b) {
    return a > b ? a : b;
}
inline unsigned long long max(unsigned long long a, unsigned long long b) {
    return a > b ? a : b;
}
inline float max(float a, float b) {
    return a > b || b != b ? a : b;
}
inline double max(double a, double b) {
    return fmax(a, b);
}
inline double max(float a, double b) {
    return fmax(a, b);
}
inline double max(double a, float b) {
    return fmax(a, b);
}

// NaN saturates to 0, as on the device.
inline float __saturatef(float x) {
    return x >= 1.0f ? 1.0f : (x > 0.0f ? x : 0.0f);
}
inline float rsqrtf(float x) {
    return 1.0f / sqrtf(x);
}
inline double rsqrt(double x) {
    return 1.0 / sqrt(x);
}
inline float rcbrtf(float x) {
    return 1.0f / cbrtf(x);
}
inline float exp10f(float x) {
    return powf(10.0f, x);
}
inline float __expf(float x) {
    return expf(x);
}
inline float __exp10f(float x) {
    return powf(10.0f, x);
}
inline float __logf(float x) {
    return logf(x);
}
inline float __log2f(float x) {
    return log2f(x);
}
inline float __log10f(float x) {
    return log10f(x);
}
inline float __powf(float x, float y) {
    return powf(x, y);
}
inline float __sinf(float x) {
    return sinf(x);
}
inline float __cosf(float x) {
    return cosf(x);
}
inline float __tanf(float x) {
    return tanf(x);
}
inline void __sincosf(float x, float* s, float* c) {
    sincosf(x, s, c);
}
inline float __fdividef(float x, float y) {
    return x / y;
}
inline float fdividef(float x, float y) {
    return x / y;
}
inline float __frcp_rn(float x) {
    return 1.0f / x;
}
inline float __fsqrt_rn(float x) {
    return sqrtf(x);
}
inline float __fadd_rn(float x, float y) {
    return x + y;
}
inline float __fsub_rn(float x, float y) {
    return x - y;
}
inline float __fmul_rn(float x, float y) {
    return x * y;
}
inline float __fmaf_rn(float x, float y, float z) {
    return fmaf(x, y, z);
}
inline float __int_as_float(int x) {
    float f;
    std::memcpy(&f, &x, sizeof f);
    return f;
}
inline float __uint_as_float(unsigned x) {
    float f;
    std::memcpy(&f, &x, sizeof f);
    return f;
}
inline int __float_as_int(float x) {
    int i;
    std::memcpy(&i, &x, sizeof i);
    return i;
}
inline unsigned __float_as_uint(float x) {
    unsigned u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}
inline int __float2int_rn(float x) {
    return static_cast<int>(rintf(x));
}
inline int __float2int_rz(float x) {
    return static_cast<int>(x);
}
inline int __float2int_rd(float x) {
    return static_cast<int>(floorf(x));
}
inline int __float2int_ru(float x) {
    return static_cast<int>(ceilf(x));
}
inline unsigned __float2uint_rn(float x) {
    return static_cast<unsigned>(rintf(x));
}
inline unsigned __float2uint_rz(float x) {
    return static_cast<unsigned>(x);
}
inline float __int2float_rn(int x) {
    return static_cast<float>(x);
}
inline float __uint2float_rn(unsigned x) {
    return static_cast<float>(x);
}
inline int __popc(unsigned x) {
    return __builtin_popcount(x);
}
inline int __popcll(unsigned long long x) {
    return __builtin_popcountll(x);
}
inline int __clz(int x) {
    return x == 0 ? 32 : __builtin_clz(static_cast<unsigned>(x));
}
inline int __ffs(int x) {
    return __builtin_ffs(x);
}
inline unsigned __brev(unsigned x) {
    x = ((x >> 1) & 0x55555555u) | ((x & 0x55555555u) << 1);
    x = ((x >> 2) & 0x33333333u) | ((x & 0x33333333u) << 2);
    x = ((x >> 4) & 0x0f0f0f0fu) | ((x & 0x0f0f0f0fu) << 4);
    x = ((x >> 8) & 0x00ff00ffu) | ((x & 0x00ff00ffu) << 8);
    return (x >> 16) | (x << 16);
}
inline unsigned __umulhi(unsigned x, unsigned y) {
    return static_cast<unsigned>((static_cast<unsigned long long>(x) * y) >> 32);
}
template <typename T>
inline T __ldg(const T* p) {
    return *p;
}

// ---- textures ----

namespace talvoren::gpu::device {

template <typename T>
struct TexelTraits;

#define TALVOREN_TEXEL_SCALAR(type, is_float)      \
    template <>                                    \
    struct TexelTraits<type> {                     \
        static constexpr bool floating = is_float; \
        template <typename V>                      \
        static type make(const V& v) {             \
            return static_cast<type>(v.x);         \
        }                                          \
    };
#define TALVOREN_TEXEL_VECTOR2(type, element, is_float)                        \
    template <>                                                                \
    struct TexelTraits<type> {                                                 \
        static constexpr bool floating = is_float;                             \
        template <typename V>                                                  \
        static type make(const V& v) {                                         \
            return type{static_cast<element>(v.x), static_cast<element>(v.y)}; \
        }                                                                      \
    };
#define TALVOREN_TEXEL_VECTOR4(type, element, is_float)                        \
    template <>                                                                \
    struct TexelTraits<type> {                                                 \
        static constexpr bool floating = is_float;                             \
        template <typename V>                                                  \
        static type make(const V& v) {                                         \
            return type{static_cast<element>(v.x), static_cast<element>(v.y),  \
                        static_cast<element>(v.z), static_cast<element>(v.w)}; \
        }                                                                      \
    };

TALVOREN_TEXEL_SCALAR(float, true)
TALVOREN_TEXEL_VECTOR2(float2, float, true)
TALVOREN_TEXEL_VECTOR4(float4, float, true)
TALVOREN_TEXEL_SCALAR(unsigned char, false)
TALVOREN_TEXEL_VECTOR2(uchar2, unsigned char, false)
TALVOREN_TEXEL_VECTOR4(uchar4, unsigned char, false)
TALVOREN_TEXEL_SCALAR(char, false)
TALVOREN_TEXEL_SCALAR(signed char, false)
TALVOREN_TEXEL_VECTOR2(char2, signed char, false)
TALVOREN_TEXEL_VECTOR4(char4, signed char, false)
TALVOREN_TEXEL_SCALAR(unsigned short, false)
TALVOREN_TEXEL_VECTOR2(ushort2, unsigned short, false)
TALVOREN_TEXEL_VECTOR4(ushort4, unsigned short, false)
TALVOREN_TEXEL_SCALAR(short, false)
TALVOREN_TEXEL_VECTOR2(short2, short, false)
TALVOREN_TEXEL_VECTOR4(short4, short, false)
TALVOREN_TEXEL_SCALAR(unsigned int, false)
TALVOREN_TEXEL_VECTOR2(uint2, unsigned int, false)
TALVOREN_TEXEL_VECTOR4(uint4, unsigned int, false)
TALVOREN_TEXEL_SCALAR(int, false)
TALVOREN_TEXEL_VECTOR2(int2, int, false)
TALVOREN_TEXEL_VECTOR4(int4, int, false)

#undef TALVOREN_TEXEL_SCALAR
#undef TALVOREN_TEXEL_VECTOR2
#undef TALVOREN_TEXEL_VECTOR4

// Views of the texture and surface objects the blocks of one runner call have used, by handle.
// It lives on the runner's stack, so a view is never used after the launch that resolved it.
struct ViewCache {
    static constexpr unsigned slots = 8;  // handles are consecutive numbers: distinct slots
    cudaTextureObject_t texture_handles[slots];
    const cudacpu::TextureView* textures[slots];
    cudaSurfaceObject_t surface_handles[slots];
    const cudacpu::SurfaceView* surfaces[slots];
};
inline TALVOREN_DEVICE_TLS ViewCache* view_cache;

// Null for a destroyed or unknown object, which is looked up again on every access.
inline const cudacpu::TextureView* texture_view(cudaTextureObject_t texture) {
    ViewCache& cache = *view_cache;
    const unsigned slot = texture % ViewCache::slots;
    if (cache.texture_handles[slot] != texture || cache.textures[slot] == nullptr) {
        cache.textures[slot] = cudacpu_texture_view(texture);
        cache.texture_handles[slot] = texture;
    }
    return cache.textures[slot];
}

inline const cudacpu::SurfaceView* surface_view(cudaSurfaceObject_t surface) {
    ViewCache& cache = *view_cache;
    const unsigned slot = surface % ViewCache::slots;
    if (cache.surface_handles[slot] != surface || cache.surfaces[slot] == nullptr) {
        cache.surfaces[slot] = cudacpu_surface_view(surface);
        cache.surface_handles[slot] = surface;
    }
    return cache.surfaces[slot];
}

// 32-bit float reads are sampled inline, other encodings by the library's sampler. A destroyed
// or unknown texture reads as zero.
template <typename T>
inline T fetch(cudaTextureObject_t texture, float x, float y, float z) {
    using Traits = TexelTraits<T>;
    const cudacpu::TextureView* view = texture_view(texture);
    if constexpr (Traits::floating) {
        if (view == nullptr) {
            return Traits::make(float4{0.0f, 0.0f, 0.0f, 0.0f});
        }
        return Traits::make(
            view->float32
                ? cudacpu::sampling::sample<cudacpu::sampling::FloatChannel>(*view, x, y, z)
                : view->sample_float(*view, x, y, z));
    } else {
        if (view == nullptr) {
            return Traits::make(uint4{0, 0, 0, 0});
        }
        return Traits::make(cudacpu::sampling::sample_raw(*view, x, y, z));
    }
}

// Accesses wholly inside a live surface are done inline; the library handles the rest (boundary
// modes, faults).
template <typename T>
inline void surface_write(const T& value, cudaSurfaceObject_t surface, int x, int y, int z,
                          cudaSurfaceBoundaryMode mode) {
    const cudacpu::SurfaceView* view = surface_view(surface);
    if (unsigned char* element =
            view != nullptr ? cudacpu::surface_element(*view, sizeof(T), x, y, z) : nullptr) {
        std::memcpy(element, &value, sizeof(T));
        return;
    }
    cudacpu_surf_write(surface, &value, sizeof(T), x, y, z, mode);
}

template <typename T>
inline T surface_read(cudaSurfaceObject_t surface, int x, int y, int z,
                      cudaSurfaceBoundaryMode mode) {
    T value{};
    const cudacpu::SurfaceView* view = surface_view(surface);
    if (const unsigned char* element =
            view != nullptr ? cudacpu::surface_element(*view, sizeof(T), x, y, z) : nullptr) {
        std::memcpy(&value, element, sizeof(T));
        return value;
    }
    cudacpu_surf_read(surface, &value, sizeof(T), x, y, z, mode);
    return value;
}

}  // namespace talvoren::gpu::device

template <typename T>
inline T tex1D(cudaTextureObject_t texture, float x) {
    return talvoren::gpu::device::fetch<T>(texture, x, 0.0f, 0.0f);
}
template <typename T>
inline T tex2D(cudaTextureObject_t texture, float x, float y) {
    return talvoren::gpu::device::fetch<T>(texture, x, y, 0.0f);
}
template <typename T>
inline T tex3D(cudaTextureObject_t texture, float x, float y, float z) {
    return talvoren::gpu::device::fetch<T>(texture, x, y, z);
}

// ---- surfaces (x in bytes, as on the device) ----

template <typename T>
inline void surf1Dwrite(T value, cudaSurfaceObject_t surface, int x,
                        cudaSurfaceBoundaryMode mode = cudaBoundaryModeTrap) {
    talvoren::gpu::device::surface_write(value, surface, x, 0, 0, mode);
}
template <typename T>
inline void surf2Dwrite(T value, cudaSurfaceObject_t surface, int x, int y,
                        cudaSurfaceBoundaryMode mode = cudaBoundaryModeTrap) {
    talvoren::gpu::device::surface_write(value, surface, x, y, 0, mode);
}
template <typename T>
inline void surf3Dwrite(T value, cudaSurfaceObject_t surface, int x, int y, int z,
                        cudaSurfaceBoundaryMode mode = cudaBoundaryModeTrap) {
    talvoren::gpu::device::surface_write(value, surface, x, y, z, mode);
}
template <typename T>
inline T surf1Dread(cudaSurfaceObject_t surface, int x,
                    cudaSurfaceBoundaryMode mode = cudaBoundaryModeTrap) {
    return talvoren::gpu::device::surface_read<T>(surface, x, 0, 0, mode);
}
template <typename T>
inline T surf2Dread(cudaSurfaceObject_t surface, int x, int y,
                    cudaSurfaceBoundaryMode mode = cudaBoundaryModeTrap) {
    return talvoren::gpu::device::surface_read<T>(surface, x, y, 0, mode);
}
template <typename T>
inline T surf3Dread(cudaSurfaceObject_t surface, int x, int y, int z,
                    cudaSurfaceBoundaryMode mode = cudaBoundaryModeTrap) {
    return talvoren::gpu::device::surface_read<T>(surface, x, y, z, mode);
}

// ---- kernel registration ----

namespace talvoren::gpu::device {

template <typename T>
inline T load_argument(void* const slot) {
    static_assert(std::is_trivially_copyable_v<T>, "kernel arguments are copied byte for byte");
    T value;
    std::memcpy(&value, slot, sizeof(T));
    return value;
}

// Block `index` of a layer of gx x gy blocks, in bands of four block rows walked four columns at
// a time: blocks that share rows of a texture (the windows of a vertical blur) run close
// together on one worker, while their texels are still in its cache.
inline uint2 tiled_block(std::uint64_t index, std::uint64_t gx, std::uint64_t gy) {
    constexpr std::uint64_t tile = 4;
    const std::uint64_t band = index / (gx * tile);
    const std::uint64_t rows = gy - band * tile < tile ? gy - band * tile : tile;
    const std::uint64_t in_band = index - band * gx * tile;
    const std::uint64_t column = in_band / (tile * rows);
    const std::uint64_t columns = gx - column * tile < tile ? gx - column * tile : tile;
    const std::uint64_t in_tile = in_band - column * tile * rows;
    return uint2{static_cast<unsigned>(column * tile + in_tile % columns),
                 static_cast<unsigned>(band * tile + in_tile / columns)};
}

// Asks for the texels a block will touch of each argument that tells them (a texture record of
// the launch's extent: see prefetch_block_texels beside it); other arguments ask for nothing.
template <typename Tuple, std::size_t... I>
inline void prefetch_arguments(const Tuple& arguments, const uint3& block,
                               std::index_sequence<I...>) {
    (
        [&](const auto& argument) {
            if constexpr (requires { prefetch_block_texels(argument, block); }) {
                prefetch_block_texels(argument, block);
            }
        }(std::get<I>(arguments)),
        ...);
}

template <auto Kernel>
struct KernelRegistration;

template <typename... Args, void (*Kernel)(Args...)>
struct KernelRegistration<Kernel> {
    template <std::size_t... I>
    static void run_blocks(void* const* params, const cudacpu::LaunchGeometry& geometry,
                           std::uint64_t first_block, std::uint64_t end_block,
                           std::index_sequence<I...>) {
        const std::tuple<Args...> arguments{load_argument<Args>(params[I])...};
        ViewCache views{};
        view_cache = &views;
        block_paths = cudacpu_block_paths();
        gridDim = dim3(geometry.grid.x, geometry.grid.y, geometry.grid.z);
        blockDim = dim3(geometry.block.x, geometry.block.y, geometry.block.z);
        const std::uint64_t blocks_per_layer =
            static_cast<std::uint64_t>(geometry.grid.x) * geometry.grid.y;
        const auto block_at = [&](std::uint64_t block) {
            const uint2 at =
                tiled_block(block % blocks_per_layer, geometry.grid.x, geometry.grid.y);
            return uint3{at.x, at.y, static_cast<unsigned>(block / blocks_per_layer)};
        };
        if (first_block < end_block) {
            prefetch_arguments(arguments, block_at(first_block), std::index_sequence<I...>{});
        }
        for (std::uint64_t block = first_block; block < end_block; ++block) {
            blockIdx = block_at(block);
            // The next block's texels come in while this one runs.
            if (block + 1 < end_block) {
                prefetch_arguments(arguments, block_at(block + 1), std::index_sequence<I...>{});
            }
            bool done = false;
            for (unsigned z = 0; z < geometry.block.z && !done; ++z) {
                for (unsigned y = 0; y < geometry.block.y && !done; ++y) {
                    for (unsigned x = 0; x < geometry.block.x && !done; ++x) {
                        threadIdx = uint3{x, y, z};
                        Kernel(std::get<I>(arguments)...);
                        done = block_done;
                    }
                }
            }
            block_done = false;
        }
        view_cache = nullptr;
    }

    static void run(void* const* params, const cudacpu::LaunchGeometry& geometry,
                    std::uint64_t first_block, std::uint64_t end_block) {
        run_blocks(params, geometry, first_block, end_block, std::index_sequence_for<Args...>{});
    }

    // The launch record copies each parameter's bytes; the extra 0 keeps the array from being
    // empty for a kernel without parameters.
    static constexpr std::uint32_t param_sizes[sizeof...(Args) + 1] = {sizeof(Args)..., 0};

    static constexpr cudacpu::KernelEntry entry(const char* name) {
        return cudacpu::KernelEntry{cudacpu::kernel_entry_magic,
                                    cudacpu::kernel_abi_version,
                                    name,
                                    static_cast<std::uint32_t>(sizeof...(Args)),
                                    param_sizes,
                                    &run};
    }
};

}  // namespace talvoren::gpu::device

// Placed after a kernel's definition: exports the entry cuModuleGetFunction finds by name.
#define TALVOREN_REGISTER_KERNEL(name)                   \
    extern "C" __attribute__((visibility("default")))    \
    const ::cudacpu::KernelEntry cudacpu_kernel_##name = \
        ::talvoren::gpu::device::KernelRegistration<&name>::entry(#name);

#endif
