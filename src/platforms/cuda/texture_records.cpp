/*
 * Creates the GPU records behind 1D, 2D and 3D textures: a CUDA array, a surface object and a
 * texture object, both made over that same array. The constructors work in that order because the
 * objects need an existing array. When a step throws, the constructor releases what it has made
 * and rethrows; the destructors use the same release. The element type and the Half flag choose
 * the channel format and, in 2D and 3D, the filter.
 */
#include "src/platforms/cuda/texture_records.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "src/platforms/cuda/cuda_check.h"

namespace talvoren::nvcc {

namespace {

// Half overrides T: a float4 record with Half set takes 8 bytes per texel instead of 16, and
// kernels must convert the bits themselves.
template <typename T, bool Half>
cudaChannelFormatDesc channel_format() {
    // Half texels travel as raw bit patterns, so the channels are 16-bit unsigned.
    return Half ? cudaCreateChannelDesc<ushort4>() : cudaCreateChannelDesc<T>();
}

// Filtering in hardware returns floats only; integer and half texels are point-sampled (kernels
// filter halves in software).
template <typename T, bool Half>
cudaTextureFilterMode filter_mode() {
    // Of the element types instantiated below, only float4 without Half is filtered linearly.
    return std::is_same_v<T, float4> && !Half ? cudaFilterModeLinear : cudaFilterModePoint;
}

cudaResourceDesc array_resource(cudaArray_t array) {
    cudaResourceDesc resource{};
    resource.resType = cudaResourceTypeArray;
    resource.res.array.array = array;
    return resource;
}

// Coordinates are normalized, which CUDA requires for the mirror and wrap modes; under mirroring,
// 1.25 samples the same place as 0.75. The caller chooses the z mode because only 3D records have
// a z axis.
cudaTextureDesc sampler(cudaTextureFilterMode filter, cudaTextureAddressMode address_z) {
    cudaTextureDesc desc{};
    desc.addressMode[0] = cudaAddressModeMirror;
    desc.addressMode[1] = cudaAddressModeMirror;
    desc.addressMode[2] = address_z;
    desc.filterMode = filter;
    // Texels arrive unscaled: a uchar4 channel of 255 reads as 255, not 1.0.
    desc.readMode = cudaReadModeElementType;
    desc.normalizedCoords = 1;
    return desc;
}

// The texture and surface objects refer to the array, so they go before it. Zero and null handles
// are skipped, which lets a partly built record be cleaned up too.
void destroy_objects(cudaTextureObject_t texture, cudaSurfaceObject_t surface,
                     cudaArray_t array) noexcept {
    if (texture != 0) {
        cuTexObjectDestroy(texture);
    }
    if (surface != 0) {
        cuSurfObjectDestroy(surface);
    }
    if (array != nullptr) {
        cudaFreeArray(array);
    }
}

}  // namespace

// The handles must already be zero or null when the body starts, since a failure in the first call
// releases whatever they hold.
template <typename T>
texture1d<T>::texture1d(std::uint64_t width) : width_(width) {
    const cudaChannelFormatDesc channelDesc = channel_format<T, false>();
    try {
        cuda::check(cudaMallocArray(&mem_, &channelDesc, width_, 1, cudaArraySurfaceLoadStore),
                    "cudaMallocArray(&mem_, &channelDesc, width_, 1, cudaArraySurfaceLoadStore)");
        const cudaResourceDesc resDesc = array_resource(mem_);
        cuda::check(cudaCreateSurfaceObject(&surface_, &resDesc),
                    "cudaCreateSurfaceObject(&surface_, &resDesc)");
        // Point sampling even for float4, unlike the 2D and 3D records; a kernel that wants values
        // between entries must interpolate itself.
        const cudaTextureDesc texDesc = sampler(cudaFilterModePoint, cudaAddressModeWrap);
        cuda::check(cudaCreateTextureObject(&texture_, &resDesc, &texDesc, nullptr),
                    "cudaCreateTextureObject(&texture_, &resDesc, &texDesc, nullptr)");
    } catch (...) {
        // Needed because C++ does not run the destructor of an object whose constructor throws;
        // the array would otherwise leak.
        release();
        throw;
    }
}

template <typename T>
texture1d<T>::~texture1d() {
    release();
}

template <typename T>
void texture1d<T>::release() noexcept {
    destroy_objects(texture_, surface_, mem_);
    // Clearing the handles makes a second release do nothing.
    texture_ = 0;
    surface_ = 0;
    mem_ = nullptr;
}

template <typename T, bool Half>
texture2d<T, Half>::texture2d(std::uint64_t width, std::uint64_t height)
    : width_(width), height_(height) {
    const cudaChannelFormatDesc channelDesc = channel_format<T, Half>();
    try {
        const cudaError_t allocated =
            cudaMallocArray(&mem_, &channelDesc, width_, height_, cudaArraySurfaceLoadStore);
        // Handled apart from cuda::check so that the message also states the extent and whether
        // half_ is set, as in "texture: 4096x4096 type: 1". The extents are narrowed to int for
        // this text only. The throw lands in the handler below, which releases and rethrows.
        if (allocated != cudaSuccess) {
            const std::string cuda_text = cuda::cuda_error_text(
                allocated,
                "cudaMallocArray(&mem_, &channelDesc, width_, height_, cudaArraySurfaceLoadStore)",
                {});
            char head[96];
            std::snprintf(head, sizeof head, "texture: %ix%i type: %i ", static_cast<int>(width_),
                          static_cast<int>(height_), half_ ? 1 : 0);
            throw std::runtime_error(head + cuda_text + "\n");
        }
        const cudaResourceDesc resDesc = array_resource(mem_);
        cuda::check(cudaCreateSurfaceObject(&surface_, &resDesc),
                    "cudaCreateSurfaceObject(&surface_, &resDesc)");
        const cudaTextureDesc texDesc = sampler(filter_mode<T, Half>(), cudaAddressModeWrap);
        cuda::check(cudaCreateTextureObject(&texture_normalized_, &resDesc, &texDesc, nullptr),
                    "cudaCreateTextureObject(&texture_normalized_, &resDesc, &texDesc, nullptr)");
    } catch (...) {
        release();
        throw;
    }
}

template <typename T, bool Half>
texture2d<T, Half>::~texture2d() {
    release();
}

template <typename T, bool Half>
void texture2d<T, Half>::release() noexcept {
    destroy_objects(texture_normalized_, surface_, mem_);
    texture_normalized_ = 0;
    surface_ = 0;
    mem_ = nullptr;
}

template <typename T, bool Half>
texture3d<T, Half>::texture3d(std::uint64_t width, std::uint64_t height, std::uint64_t depth)
    : width_(width), height_(height), depth_(depth) {
    const cudaChannelFormatDesc channelDesc = channel_format<T, Half>();
    try {
        // For a CUDA array the extent counts texels, not bytes, so the width is not multiplied by
        // the element size.
        cuda::check(cudaMalloc3DArray(&mem_, &channelDesc, {width_, height_, depth_},
                                      cudaArraySurfaceLoadStore),
                    "cudaMalloc3DArray(&mem_, &channelDesc, {width_,height_,depth_}, "
                    "cudaArraySurfaceLoadStore)");
        const cudaResourceDesc resDesc = array_resource(mem_);
        cuda::check(cudaCreateSurfaceObject(&surface_, &resDesc),
                    "cudaCreateSurfaceObject(&surface_, &resDesc)");
        // Mirrors z as well, so coordinates beyond the first or last slice reflect back instead of
        // wrapping to the opposite end.
        const cudaTextureDesc texDesc = sampler(filter_mode<T, Half>(), cudaAddressModeMirror);
        cuda::check(cudaCreateTextureObject(&texture_, &resDesc, &texDesc, nullptr),
                    "cudaCreateTextureObject(&texture_, &resDesc, &texDesc, nullptr)");
    } catch (...) {
        release();
        throw;
    }
}

template <typename T, bool Half>
texture3d<T, Half>::~texture3d() {
    release();
}

template <typename T, bool Half>
void texture3d<T, Half>::release() noexcept {
    destroy_objects(texture_, surface_, mem_);
    texture_ = 0;
    surface_ = 0;
    mem_ = nullptr;
}

// The member definitions live in this source file, so other files can link only against the
// combinations listed here; a new element type needs its own line. Half is instantiated for float4
// alone, and 1D records have no half variant.
template class texture1d<float4>;
template class texture1d<uint4>;
template class texture1d<ushort4>;
template class texture1d<uchar4>;
template class texture2d<float4, false>;
template class texture2d<float4, true>;
template class texture2d<uint4>;
template class texture2d<ushort4>;
template class texture2d<uchar4>;
template class texture3d<float4, false>;
template class texture3d<float4, true>;
template class texture3d<uint4>;
template class texture3d<ushort4>;
template class texture3d<uchar4>;

}  // namespace talvoren::nvcc
