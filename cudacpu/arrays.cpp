#include "cudacpu/arrays.h"

#include "cudacpu/contexts.h"
#include "cudacpu/copies.h"
#include "cudacpu/devices.h"
#include "cudacpu/handles.h"
#include "cudacpu/hooks.h"
#include "cudacpu/host_memory.h"
#include "cudacpu/runtime_errors.h"
#include "cudacpu/streams.h"

namespace cudacpu {
namespace {

HandleTable<Array>& arrays() {
    static auto& table = *new HandleTable<Array>(4);
    return table;
}

bool within_limits(int dimensions, std::size_t width, std::size_t height, std::size_t depth,
                   const cudaDeviceProp& p) {
    const auto fits = [](std::size_t value, int limit) {
        return value <= static_cast<std::size_t>(limit);
    };
    switch (dimensions) {
        case 1:
            return fits(width, p.maxTexture1D);
        case 2:
            return fits(width, p.maxTexture2D[0]) && fits(height, p.maxTexture2D[1]);
        default:
            return fits(width, p.maxTexture3D[0]) && fits(height, p.maxTexture3D[1]) &&
                   fits(depth, p.maxTexture3D[2]);
    }
}

// Extents of 0 in height or depth mean the array has fewer dimensions.
cudaError_t make_array(cudaArray_t* handle, const cudaChannelFormatDesc* desc, std::size_t width,
                       std::size_t height, std::size_t depth, unsigned flags) {
    if (const int e = intercept(testing::Call::malloc_array)) {
        return fail(static_cast<cudaError_t>(e));
    }
    if (handle == nullptr || desc == nullptr || width == 0 || (height == 0 && depth != 0)) {
        return fail(cudaErrorInvalidValue);
    }
    TexelFormat format{};
    if (!parse_texel_format(*desc, format)) {
        return fail(cudaErrorInvalidChannelDescriptor);
    }
    const int dimensions = depth != 0 ? 3 : (height != 0 ? 2 : 1);
    height = height == 0 ? 1 : height;
    depth = depth == 0 ? 1 : depth;
    const int device = context_device(runtime_context());
    cudaDeviceProp properties;
    if (!device_properties(device, properties)) {
        return fail(cudaErrorContextIsDestroyed);
    }
    if (!within_limits(dimensions, width, height, depth, properties)) {
        return fail(cudaErrorInvalidValue);
    }
    const std::size_t bytes = width * height * depth * format.bytes();
    if (!reserve_device_memory(device, bytes)) {
        return fail(cudaErrorMemoryAllocation);
    }
    auto* texels = static_cast<unsigned char*>(allocate_block(bytes));
    if (texels == nullptr) {
        release_device_memory(device, bytes);
        return fail(cudaErrorMemoryAllocation);
    }
    *handle = arrays().add<cudaArray_t>(
        std::make_shared<Array>(format, dimensions, width, height, depth, flags, device, texels));
    return cudaSuccess;
}

// One end of an array copy: the array, or pitched linear memory.
struct CopyEnd {
    std::shared_ptr<Array> array;
    unsigned char* pointer = nullptr;
    std::size_t pitch = 0;
    std::size_t slice_pitch = 0;
};

// Places a box of row_bytes x rows x slices at byte offset x, row y, slice z of an array.
bool array_box(const Array& array, std::size_t x_bytes, std::size_t y, std::size_t z,
               std::size_t row_bytes, std::size_t rows, std::size_t slices, PitchedSide& side) {
    if (x_bytes > array.row_bytes() || row_bytes > array.row_bytes() - x_bytes ||
        y > array.height || rows > array.height - y || z > array.depth ||
        slices > array.depth - z) {
        return false;
    }
    side = {array.texels + z * array.slice_bytes() + y * array.row_bytes() + x_bytes,
            array.row_bytes(), array.slice_bytes()};
    return true;
}

cudaError_t check_stream(cudaStream_t stream) {
    return usable_stream(stream) ? cudaSuccess : fail(cudaErrorInvalidResourceHandle);
}

cudaError_t copy_to_array(cudaArray_t destination, std::size_t x_bytes, std::size_t y,
                          const void* source, std::size_t source_pitch, std::size_t width,
                          std::size_t height, cudaMemcpyKind kind) {
    if (const int e = intercept(testing::Call::memcpy)) {
        return fail(static_cast<cudaError_t>(e));
    }
    const std::shared_ptr<Array> array = find_array(destination);
    if (array == nullptr) {
        return fail(cudaErrorInvalidResourceHandle);
    }
    if (width > source_pitch && height > 1) {
        return fail(cudaErrorInvalidPitchValue);
    }
    bool destination_on_device = false;
    bool source_on_device = false;
    if (!device_ends(kind, array->texels, source, destination_on_device, source_on_device)) {
        return fail(cudaErrorInvalidMemcpyDirection);
    }
    PitchedSide to{};
    if (!array_box(*array, x_bytes, y, 0, width, height, 1, to) ||
        !linear_end_ok(source, source_on_device, box_span(source_pitch, 0, width, height, 1))) {
        return fail(cudaErrorInvalidValue);
    }
    copy_box(to, {static_cast<unsigned char*>(const_cast<void*>(source)), source_pitch, 0}, width,
             height, 1);
    return cudaSuccess;
}

cudaError_t copy_from_array(void* destination, std::size_t destination_pitch,
                            cudaArray_const_t source, std::size_t x_bytes, std::size_t y,
                            std::size_t width, std::size_t height, cudaMemcpyKind kind) {
    if (const int e = intercept(testing::Call::memcpy)) {
        return fail(static_cast<cudaError_t>(e));
    }
    const std::shared_ptr<Array> array = find_array(source);
    if (array == nullptr) {
        return fail(cudaErrorInvalidResourceHandle);
    }
    if (width > destination_pitch && height > 1) {
        return fail(cudaErrorInvalidPitchValue);
    }
    bool destination_on_device = false;
    bool source_on_device = false;
    if (!device_ends(kind, destination, array->texels, destination_on_device, source_on_device)) {
        return fail(cudaErrorInvalidMemcpyDirection);
    }
    PitchedSide from{};
    if (!array_box(*array, x_bytes, y, 0, width, height, 1, from) ||
        !linear_end_ok(destination, destination_on_device,
                       box_span(destination_pitch, 0, width, height, 1))) {
        return fail(cudaErrorInvalidValue);
    }
    copy_box({static_cast<unsigned char*>(destination), destination_pitch, 0}, from, width, height,
             1);
    return cudaSuccess;
}

// Resolves one end of a 3D copy; false when it names neither or both of array and pointer.
bool resolve_end(cudaArray_t array, const cudaPitchedPtr& pointer, CopyEnd& end) {
    if ((array == nullptr) == (pointer.ptr == nullptr)) {
        return false;
    }
    if (array != nullptr) {
        end.array = find_array(array);
        return end.array != nullptr;
    }
    end.pointer = static_cast<unsigned char*>(pointer.ptr);
    end.pitch = pointer.pitch;
    end.slice_pitch = pointer.pitch * pointer.ysize;
    return true;
}

cudaError_t copy_3d(const cudaMemcpy3DParms* p) {
    if (const int e = intercept(testing::Call::memcpy)) {
        return fail(static_cast<cudaError_t>(e));
    }
    if (p == nullptr) {
        return fail(cudaErrorInvalidValue);
    }
    CopyEnd source;
    CopyEnd destination;
    if (!resolve_end(p->srcArray, p->srcPtr, source) ||
        !resolve_end(p->dstArray, p->dstPtr, destination)) {
        return fail(cudaErrorInvalidValue);
    }
    // With an array at either end the width and the array's x positions count elements.
    std::size_t element = 1;
    if (source.array != nullptr) {
        element = source.array->format.bytes();
    }
    if (destination.array != nullptr) {
        if (source.array != nullptr && destination.array->format.bytes() != element) {
            return fail(cudaErrorInvalidValue);
        }
        element = destination.array->format.bytes();
    }
    const std::size_t row_bytes = p->extent.width * element;
    const std::size_t rows = p->extent.height;
    const std::size_t slices = p->extent.depth;
    if (row_bytes == 0 || rows == 0 || slices == 0) {
        return cudaSuccess;
    }
    bool destination_on_device = false;
    bool source_on_device = false;
    if (!device_ends(p->kind, destination.array ? destination.array->texels : destination.pointer,
                     source.array ? source.array->texels : source.pointer, destination_on_device,
                     source_on_device)) {
        return fail(cudaErrorInvalidMemcpyDirection);
    }
    const auto place = [&](const CopyEnd& end, const cudaPos& pos, bool on_device,
                           PitchedSide& side) {
        if (end.array != nullptr) {
            return array_box(*end.array, pos.x * element, pos.y, pos.z, row_bytes, rows, slices,
                             side);
        }
        if (row_bytes > end.pitch && rows > 1) {
            return false;
        }
        unsigned char* start = end.pointer + pos.z * end.slice_pitch + pos.y * end.pitch + pos.x;
        side = {start, end.pitch, end.slice_pitch};
        return linear_end_ok(start, on_device,
                             box_span(end.pitch, end.slice_pitch, row_bytes, rows, slices));
    };
    PitchedSide to{};
    PitchedSide from{};
    if (!place(destination, p->dstPos, destination_on_device, to) ||
        !place(source, p->srcPos, source_on_device, from)) {
        return fail(cudaErrorInvalidValue);
    }
    copy_box(to, from, row_bytes, rows, slices);
    return cudaSuccess;
}

}  // namespace

bool parse_texel_format(const cudaChannelFormatDesc& desc, TexelFormat& format) {
    if (desc.f != cudaChannelFormatKindSigned && desc.f != cudaChannelFormatKindUnsigned &&
        desc.f != cudaChannelFormatKindFloat) {
        return false;
    }
    const int bits[4] = {desc.x, desc.y, desc.z, desc.w};
    int channels = 0;
    while (channels < 4 && bits[channels] != 0) {
        ++channels;
    }
    for (int c = 0; c < 4; ++c) {
        const bool used = c < channels;
        if ((used && bits[c] != desc.x) || (!used && bits[c] != 0)) {
            return false;
        }
    }
    if (channels == 0 || channels == 3) {
        return false;
    }
    const bool width_ok = desc.f == cudaChannelFormatKindFloat
                              ? (desc.x == 16 || desc.x == 32)
                              : (desc.x == 8 || desc.x == 16 || desc.x == 32);
    if (!width_ok) {
        return false;
    }
    format = {desc.f, channels, desc.x};
    return true;
}

Array::Array(const TexelFormat& format, int dimensions, std::size_t width, std::size_t height,
             std::size_t depth, unsigned flags, int device, unsigned char* texels)
    : format(format),
      dimensions(dimensions),
      width(width),
      height(height),
      depth(depth),
      flags(flags),
      device(device),
      texels(texels) {}

Array::~Array() {
    release_block(texels, total_bytes());
}

std::shared_ptr<Array> find_array(cudaArray_const_t array) {
    return arrays().find(array);
}

std::size_t array_count() {
    return arrays().size();
}

}  // namespace cudacpu

using cudacpu::testing::Call;

cudaError_t cudaMallocArray(cudaArray_t* array, const cudaChannelFormatDesc* desc,
                            std::size_t width, std::size_t height, unsigned int flags) {
    return cudacpu::make_array(array, desc, width, height, 0, flags);
}

cudaError_t cudaMalloc3DArray(cudaArray_t* array, const cudaChannelFormatDesc* desc,
                              cudaExtent extent, unsigned int flags) {
    return cudacpu::make_array(array, desc, extent.width, extent.height, extent.depth, flags);
}

cudaError_t cudaFreeArray(cudaArray_t array) {
    if (const int e = cudacpu::intercept(Call::free_array)) {
        return cudacpu::fail(static_cast<cudaError_t>(e));
    }
    if (array == nullptr) {
        return cudaSuccess;
    }
    const std::shared_ptr<cudacpu::Array> removed = cudacpu::arrays().remove(array);
    if (removed == nullptr) {
        return cudacpu::fail(cudaErrorInvalidResourceHandle);
    }
    // The budget is given back now; texture objects still over the array keep its texels.
    cudacpu::release_device_memory(removed->device, removed->total_bytes());
    return cudaSuccess;
}

cudaError_t cudaArrayGetInfo(cudaChannelFormatDesc* desc, cudaExtent* extent, unsigned int* flags,
                             cudaArray_t array) {
    const std::shared_ptr<cudacpu::Array> found = cudacpu::find_array(array);
    if (found == nullptr) {
        return cudacpu::fail(cudaErrorInvalidResourceHandle);
    }
    if (desc != nullptr) {
        const int bits = found->format.bits;
        const int c = found->format.channels;
        *desc = cudaCreateChannelDesc(bits, c > 1 ? bits : 0, c > 2 ? bits : 0, c > 3 ? bits : 0,
                                      found->format.kind);
    }
    if (extent != nullptr) {
        *extent = cudaExtent{found->width, found->dimensions > 1 ? found->height : 0,
                             found->dimensions > 2 ? found->depth : 0};
    }
    if (flags != nullptr) {
        *flags = found->flags;
    }
    return cudaSuccess;
}

cudaChannelFormatDesc cudaCreateChannelDesc(int x, int y, int z, int w, cudaChannelFormatKind f) {
    return cudaChannelFormatDesc{x, y, z, w, f};
}

cudaError_t cudaMemcpy2DToArray(cudaArray_t destination, std::size_t x_bytes, std::size_t y,
                                const void* source, std::size_t source_pitch, std::size_t width,
                                std::size_t height, cudaMemcpyKind kind) {
    return cudacpu::copy_to_array(destination, x_bytes, y, source, source_pitch, width, height,
                                  kind);
}

cudaError_t cudaMemcpy2DToArrayAsync(cudaArray_t destination, std::size_t x_bytes, std::size_t y,
                                     const void* source, std::size_t source_pitch,
                                     std::size_t width, std::size_t height, cudaMemcpyKind kind,
                                     cudaStream_t stream) {
    if (const cudaError_t e = cudacpu::check_stream(stream)) {
        return e;
    }
    return cudacpu::copy_to_array(destination, x_bytes, y, source, source_pitch, width, height,
                                  kind);
}

cudaError_t cudaMemcpy2DFromArray(void* destination, std::size_t destination_pitch,
                                  cudaArray_const_t source, std::size_t x_bytes, std::size_t y,
                                  std::size_t width, std::size_t height, cudaMemcpyKind kind) {
    return cudacpu::copy_from_array(destination, destination_pitch, source, x_bytes, y, width,
                                    height, kind);
}

cudaError_t cudaMemcpy2DFromArrayAsync(void* destination, std::size_t destination_pitch,
                                       cudaArray_const_t source, std::size_t x_bytes, std::size_t y,
                                       std::size_t width, std::size_t height, cudaMemcpyKind kind,
                                       cudaStream_t stream) {
    if (const cudaError_t e = cudacpu::check_stream(stream)) {
        return e;
    }
    return cudacpu::copy_from_array(destination, destination_pitch, source, x_bytes, y, width,
                                    height, kind);
}

cudaError_t cudaMemcpy3D(const cudaMemcpy3DParms* parameters) {
    return cudacpu::copy_3d(parameters);
}

cudaError_t cudaMemcpy3DAsync(const cudaMemcpy3DParms* parameters, cudaStream_t stream) {
    if (const cudaError_t e = cudacpu::check_stream(stream)) {
        return e;
    }
    return cudacpu::copy_3d(parameters);
}
