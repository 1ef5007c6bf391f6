#include "cudacpu/objects.h"

#include "cudacpu/hooks.h"
#include "cudacpu/runtime_errors.h"
#include "cudacpu/sampling.h"

namespace cudacpu {
namespace {

// The array a resource description names; null for other resource kinds or a stale array.
cudaError_t resource_array(const cudaResourceDesc* resource, std::shared_ptr<Array>& array) {
    if (resource == nullptr) {
        return cudaErrorInvalidValue;
    }
    if (resource->resType != cudaResourceTypeArray) {
        return cudaErrorNotSupported;
    }
    array = find_array(resource->res.array.array);
    return array != nullptr ? cudaSuccess : cudaErrorInvalidResourceHandle;
}

SurfaceView surface_view(const Array& array) {
    return {array.texels, static_cast<long>(array.row_bytes()),
            array.dimensions > 1 ? static_cast<long>(array.height) : 1L,
            array.dimensions > 2 ? static_cast<long>(array.depth) : 1L, array.slice_bytes()};
}

bool valid_address_mode(cudaTextureAddressMode mode) {
    return mode == cudaAddressModeWrap || mode == cudaAddressModeClamp ||
           mode == cudaAddressModeMirror || mode == cudaAddressModeBorder;
}

}  // namespace

ObjectTable<TextureObject>& texture_objects() {
    static auto& table = *new ObjectTable<TextureObject>();
    return table;
}

ObjectTable<SurfaceObject>& surface_objects() {
    static auto& table = *new ObjectTable<SurfaceObject>();
    return table;
}

}  // namespace cudacpu

using cudacpu::testing::Call;

cudaError_t cudaCreateTextureObject(cudaTextureObject_t* texture, const cudaResourceDesc* resource,
                                    const cudaTextureDesc* desc, const cudaResourceViewDesc* view) {
    if (const int e = cudacpu::intercept(Call::create_texture_object)) {
        return cudacpu::fail(static_cast<cudaError_t>(e));
    }
    if (texture == nullptr || desc == nullptr) {
        return cudacpu::fail(cudaErrorInvalidValue);
    }
    // Refused rather than ignored, so that a kernel never reads values it did not ask for.
    if (view != nullptr || desc->sRGB != 0) {
        return cudacpu::fail(cudaErrorNotSupported);
    }
    std::shared_ptr<cudacpu::Array> array;
    if (const cudaError_t e = cudacpu::resource_array(resource, array)) {
        return cudacpu::fail(e);
    }
    for (const cudaTextureAddressMode mode : desc->addressMode) {
        if (!cudacpu::valid_address_mode(mode)) {
            return cudacpu::fail(cudaErrorInvalidValue);
        }
    }
    const cudacpu::TexelFormat& format = array->format;
    const bool integer = format.kind != cudaChannelFormatKindFloat;
    const bool normalized_read = desc->readMode == cudaReadModeNormalizedFloat && integer;
    if (normalized_read && format.bits == 32) {
        return cudacpu::fail(cudaErrorInvalidNormSetting);
    }
    // Integers read as integers cannot be filtered, as on the device.
    if (desc->filterMode == cudaFilterModeLinear && integer && !normalized_read) {
        return cudacpu::fail(cudaErrorInvalidFilterSetting);
    }
    auto object = std::make_unique<cudacpu::TextureObject>(
        cudacpu::TextureObject{array, cudacpu::texture_view(*array, *desc, normalized_read)});
    const std::uint64_t id = cudacpu::texture_objects().add(std::move(object));
    if (id == 0) {
        return cudacpu::fail(cudaErrorMemoryAllocation);
    }
    *texture = id;
    return cudaSuccess;
}

cudaError_t cudaDestroyTextureObject(cudaTextureObject_t texture) {
    if (const int e = cudacpu::intercept(Call::destroy_texture_object)) {
        return cudacpu::fail(static_cast<cudaError_t>(e));
    }
    return cudacpu::texture_objects().remove(texture)
               ? cudaSuccess
               : cudacpu::fail(cudaErrorInvalidResourceHandle);
}

cudaError_t cudaCreateSurfaceObject(cudaSurfaceObject_t* surface,
                                    const cudaResourceDesc* resource) {
    if (const int e = cudacpu::intercept(Call::create_surface_object)) {
        return cudacpu::fail(static_cast<cudaError_t>(e));
    }
    if (surface == nullptr) {
        return cudacpu::fail(cudaErrorInvalidValue);
    }
    std::shared_ptr<cudacpu::Array> array;
    if (const cudaError_t e = cudacpu::resource_array(resource, array)) {
        return cudacpu::fail(e);
    }
    if ((array->flags & cudaArraySurfaceLoadStore) == 0) {
        return cudacpu::fail(cudaErrorInvalidValue);
    }
    const std::uint64_t id =
        cudacpu::surface_objects().add(std::make_unique<cudacpu::SurfaceObject>(
            cudacpu::SurfaceObject{array, cudacpu::surface_view(*array)}));
    if (id == 0) {
        return cudacpu::fail(cudaErrorMemoryAllocation);
    }
    *surface = id;
    return cudaSuccess;
}

cudaError_t cudaDestroySurfaceObject(cudaSurfaceObject_t surface) {
    if (const int e = cudacpu::intercept(Call::destroy_surface_object)) {
        return cudacpu::fail(static_cast<cudaError_t>(e));
    }
    return cudacpu::surface_objects().remove(surface)
               ? cudaSuccess
               : cudacpu::fail(cudaErrorInvalidResourceHandle);
}

CUresult cuTexObjectDestroy(CUtexObject texture) {
    if (const int e = cudacpu::intercept(Call::destroy_texture_object)) {
        return static_cast<CUresult>(e);
    }
    return cudacpu::texture_objects().remove(texture) ? CUDA_SUCCESS : CUDA_ERROR_INVALID_VALUE;
}

CUresult cuSurfObjectDestroy(CUsurfObject surface) {
    if (const int e = cudacpu::intercept(Call::destroy_surface_object)) {
        return static_cast<CUresult>(e);
    }
    return cudacpu::surface_objects().remove(surface) ? CUDA_SUCCESS : CUDA_ERROR_INVALID_VALUE;
}

const cudacpu::TextureView* cudacpu_texture_view(cudaTextureObject_t texture) {
    const cudacpu::TextureObject* t = cudacpu::texture_objects().find(texture);
    return t != nullptr ? &t->view : nullptr;
}

const cudacpu::SurfaceView* cudacpu_surface_view(cudaSurfaceObject_t surface) {
    const cudacpu::SurfaceObject* s = cudacpu::surface_objects().find(surface);
    return s != nullptr ? &s->view : nullptr;
}
