#include "src/platforms/cuda/cuda_texture_holder.h"

#include <cuda_fp16.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log.h"
#include "src/platforms/cuda/cuda_check.h"
#include "talvoren/gpu/half_bits.h"

namespace talvoren::cuda {

namespace {

constexpr std::uint64_t float4_bytes = 16;
constexpr std::uint64_t half4_bytes = 8;

const char* const upload_call_text =
    "cudaMemcpy2DToArrayAsync(mem_->get_contents(), 0, 0, from_memory, mem_->get_width() * "
    "pitch, mem_->get_width() * dpitch, mem_->get_height(), is_device_buffer ? "
    "cudaMemcpyDeviceToDevice : cudaMemcpyHostToDevice, Context::get_cu_command_queue())";
const char* const read_back_call_text =
    "cudaMemcpy2DFromArrayAsync (buffer, mem_->get_width() * hpitch, mem_->get_contents(), 0, "
    "0, mem_->get_width() * dpitch, mem_->get_height(), cudaMemcpyDeviceToHost, "
    "Context::get_cu_command_queue())";
const char* const device_copy_call_text =
    "cudaMemcpy2DFromArrayAsync(buffer, mem_->get_width() * hpitch, mem_->get_contents(), 0, 0, "
    "mem_->get_width() * dpitch, mem_->get_height(), cudaMemcpyDeviceToDevice, "
    "Context::get_cu_command_queue())";
const char* const upload_3d_call_text = "cudaMemcpy3DAsync(&copy, Context::get_cu_command_queue())";
const char* const read_back_3d_call_text =
    "cudaMemcpy3DAsync(&copy, Context::get_cu_command_queue()) from array";
const char* const synchronize_call_text = "cudaStreamSynchronize(Context::get_cu_command_queue())";

std::unique_ptr<nvcc::texture> make_float4_record(TextureDesc::Type type, bool half,
                                                  const TextureDesc& desc) {
    if (type == TextureDesc::three_d) {
        if (half) {
            return std::make_unique<nvcc::texture3d<float4, true>>(desc.width, desc.height,
                                                                   desc.depth);
        }
        return std::make_unique<nvcc::texture3d<float4>>(desc.width, desc.height, desc.depth);
    }
    if (type == TextureDesc::one_d) {
        return std::make_unique<nvcc::texture1d<float4>>(desc.width);
    }
    if (half) {
        return std::make_unique<nvcc::texture2d<float4, true>>(desc.width, desc.height);
    }
    return std::make_unique<nvcc::texture2d<float4>>(desc.width, desc.height);
}

template <typename T>
std::unique_ptr<nvcc::texture> make_record_of(TextureDesc::Type type, const TextureDesc& desc) {
    if (type == TextureDesc::three_d) {
        return std::make_unique<nvcc::texture3d<T>>(desc.width, desc.height, desc.depth);
    }
    if (type == TextureDesc::one_d) {
        return std::make_unique<nvcc::texture1d<T>>(desc.width);
    }
    return std::make_unique<nvcc::texture2d<T>>(desc.width, desc.height);
}

bool is_known_format(TextureDesc::PixelFormat format) {
    return format >= TextureDesc::rgba16_float && format <= TextureDesc::rgba32_uint;
}

// Linear memory of packed rows (row_bytes each, height rows per slice) into the array, or back.
cudaError_t copy_into_array(const nvcc::texture& record, const void* source,
                            std::uint64_t row_bytes, cudaMemcpyKind kind, cudaStream_t stream) {
    if (record.get_type() == TextureDesc::three_d) {
        cudaMemcpy3DParms copy{};
        copy.srcPtr = make_cudaPitchedPtr(const_cast<void*>(source), row_bytes, record.get_width(),
                                          record.get_height());
        copy.dstArray = const_cast<cudaArray_t>(record.get_contents());
        copy.extent = make_cudaExtent(record.get_width(), record.get_height(), record.get_depth());
        copy.kind = kind;
        return cudaMemcpy3DAsync(&copy, stream);
    }
    return cudaMemcpy2DToArrayAsync(const_cast<cudaArray_t>(record.get_contents()), 0, 0, source,
                                    row_bytes, row_bytes, record.get_height(), kind, stream);
}

cudaError_t copy_from_array(const nvcc::texture& record, void* target, std::uint64_t row_bytes,
                            cudaMemcpyKind kind, cudaStream_t stream) {
    if (record.get_type() == TextureDesc::three_d) {
        cudaMemcpy3DParms copy{};
        copy.srcArray = const_cast<cudaArray_t>(record.get_contents());
        copy.dstPtr =
            make_cudaPitchedPtr(target, row_bytes, record.get_width(), record.get_height());
        copy.extent = make_cudaExtent(record.get_width(), record.get_height(), record.get_depth());
        copy.kind = kind;
        return cudaMemcpy3DAsync(&copy, stream);
    }
    return cudaMemcpy2DFromArrayAsync(target, row_bytes, record.get_contents(), 0, 0, row_bytes,
                                      record.get_height(), kind, stream);
}

std::vector<unsigned short> halves_from_floats(const void* floats, std::size_t count) {
    std::vector<unsigned short> halves(count);
    const auto* bytes = static_cast<const unsigned char*>(floats);
    for (std::size_t i = 0; i < count; ++i) {
        float value;
        std::memcpy(&value, bytes + i * sizeof(float), sizeof value);
        halves[i] = gpu::half_bits_saturated(value);
    }
    return halves;
}

void floats_from_halves(const std::vector<unsigned short>& halves, void* floats) {
    auto* bytes = static_cast<unsigned char*>(floats);
    for (std::size_t i = 0; i < halves.size(); ++i) {
        const float value = __half2float(__ushort_as_half(halves[i]));
        std::memcpy(bytes + i * sizeof(float), &value, sizeof value);
    }
}

// The copy must end inside the device allocation that holds target.
bool fits_in_allocation(void* target, std::uint64_t length) {
    CUdeviceptr base = 0;
    std::size_t size = 0;
    const auto start = reinterpret_cast<CUdeviceptr>(target);
    return cuMemGetAddressRange(&base, &size, start) == CUDA_SUCCESS &&
           base + size - start >= length;
}

Error cuda_failure(cudaError_t code, const char* call_text) {
    return Error(make_error_code(400), cuda_error_text(code, call_text, {}));
}

}  // namespace

TextureHolder::TextureHolder(const void* command_queue, const TextureDesc& desc,
                             const void* from_memory, bool is_device_buffer)
    : Context(command_queue), desc_(desc) {
    if (!is_known_format(desc_.pixel_format)) {
        throw texture::memory_exception("Texture pixel format " +
                                        std::to_string(desc_.pixel_format) + " is not supported");
    }
    ContextGuard guard(*this);
    try {
        make_record();
        if (from_memory != nullptr) {
            upload(from_memory, is_device_buffer);
        }
    } catch (const std::runtime_error& error) {
        log_message(LogLevel::error, "CUDA make_texture error: %s", error.what());
        const MemoryInfo memory = get_memory_info();
        cudaDeviceProp properties{};
        get_device_properties(properties);
        const std::string advice =
            std::string("GPU runtime error: ") + error.what() + ". \r\n" + properties.name +
            " has total dedicated memory " + std::to_string(static_cast<int>(memory.total >> 20)) +
            " MB and " + std::to_string(static_cast<int>(memory.free >> 20)) +
            " MB is free. \r\nPlease lower Project resolution, turn on Proxy Mode or upgrade your "
            "hardware";
        log_message(LogLevel::error, "CUDA make_texture error desc: %s", advice.c_str());
        mem_.reset();
        throw texture::memory_exception(advice);
    }
    guard.pop();
}

TextureHolder::~TextureHolder() {
    if (mem_ == nullptr) {
        return;
    }
    try {
        ContextGuard guard(*this);
        mem_.reset();
    } catch (...) {
        // The context could not be made current; the driver frees the objects with it.
    }
}

bool TextureHolder::is_half_stored() const {
    // One-dimensional textures always keep 32-bit floats, so they are never half-stored.
    return mem_ != nullptr && mem_->is_half();
}

std::uint64_t TextureHolder::host_bytes_per_pixel() const {
    switch (desc_.pixel_format) {
        case TextureDesc::rgba8_uint:
            return 4;
        case TextureDesc::rgba16_uint:
            return 8;
        default:
            return 16;
    }
}

std::uint64_t TextureHolder::device_bytes_per_pixel() const {
    return is_half_stored() ? half4_bytes : host_bytes_per_pixel();
}

std::uint64_t TextureHolder::rows() const {
    return mem_ == nullptr ? 0 : mem_->get_height() * mem_->get_depth();
}

std::uint64_t TextureHolder::get_length() const {
    const std::uint64_t bytes_per_channel = device_bytes_per_pixel() / 4;
    return desc_.width * desc_.height * desc_.depth * desc_.channels * bytes_per_channel;
}

std::uint64_t TextureHolder::get_host_length() const {
    return mem_ == nullptr ? 0 : mem_->get_width() * rows() * host_bytes_per_pixel();
}

void TextureHolder::make_record() {
    const bool half = desc_.pixel_format == TextureDesc::rgba16_float && is_half_float() &&
                      desc_.type != TextureDesc::one_d;
    const TextureDesc::Type type =
        desc_.type == TextureDesc::three_d || desc_.type == TextureDesc::one_d ? desc_.type
                                                                               : TextureDesc::two_d;
    switch (desc_.pixel_format) {
        case TextureDesc::rgba8_uint:
            mem_ = make_record_of<uchar4>(type, desc_);
            break;
        case TextureDesc::rgba16_uint:
            mem_ = make_record_of<ushort4>(type, desc_);
            break;
        case TextureDesc::rgba32_uint:
            mem_ = make_record_of<uint4>(type, desc_);
            break;
        default:
            mem_ = make_float4_record(type, half, desc_);
            break;
    }
}

void TextureHolder::upload(const void* from_memory, bool is_device_buffer) {
    // Only the three named dimensionalities are uploaded; other types stay empty.
    if (desc_.type != TextureDesc::one_d && desc_.type != TextureDesc::two_d &&
        desc_.type != TextureDesc::three_d) {
        return;
    }
    const cudaMemcpyKind kind =
        is_device_buffer ? cudaMemcpyDeviceToDevice : cudaMemcpyHostToDevice;
    const char* const call_text =
        mem_->get_type() == TextureDesc::three_d ? upload_3d_call_text : upload_call_text;
    if (!is_half_stored()) {
        check(copy_into_array(*mem_, from_memory, mem_->get_width() * host_bytes_per_pixel(), kind,
                              get_cu_command_queue()),
              call_text);
        return;
    }
    // Halves are converted on the host: device memory is staged through it first.
    const std::size_t values = mem_->get_width() * rows() * 4;
    std::vector<float> staged;
    const void* floats = from_memory;
    if (is_device_buffer) {
        staged.resize(values);
        check(cudaMemcpyAsync(staged.data(), from_memory, values * sizeof(float),
                              cudaMemcpyDeviceToHost, get_cu_command_queue()),
              "cudaMemcpyAsync(staged.data(), from_memory, length, cudaMemcpyDeviceToHost, "
              "Context::get_cu_command_queue())");
        check(cudaStreamSynchronize(get_cu_command_queue()), synchronize_call_text);
        floats = staged.data();
    }
    const std::vector<unsigned short> halves = halves_from_floats(floats, values);
    check(copy_into_array(*mem_, halves.data(), mem_->get_width() * half4_bytes,
                          cudaMemcpyHostToDevice, get_cu_command_queue()),
          call_text);
    // The halves live on this stack frame; the copy must be done before it goes.
    check(cudaStreamSynchronize(get_cu_command_queue()), synchronize_call_text);
}

Error TextureHolder::get_contents(void* buffer, std::size_t length) const {
    if (buffer == nullptr || length < get_host_length()) {
        return Error(make_error_code(603), "Texture length greater then buffer length");
    }
    return read_back(buffer, cudaMemcpyDeviceToHost);
}

Error TextureHolder::get_contents(std::vector<std::uint8_t>& buffer) const {
    buffer.resize(get_host_length());
    return get_contents(buffer.data(), buffer.size());
}

Error TextureHolder::copy_to_device(void* buffer) const {
    if (buffer == nullptr) {
        return Error(make_error_code(603), "Target buffer undefined");
    }
    return read_back(buffer, cudaMemcpyDeviceToDevice);
}

Error TextureHolder::read_back(void* buffer, cudaMemcpyKind kind) const {
    if (mem_ == nullptr) {
        return Error(make_error_code(603), "Texture has no storage");
    }
    try {
        ContextGuard guard(*this);
        if (kind == cudaMemcpyDeviceToDevice && !fits_in_allocation(buffer, get_host_length())) {
            return Error(make_error_code(603), "Texture length greater then buffer length");
        }
        const bool three_d = mem_->get_type() == TextureDesc::three_d;
        const char* const call_text = three_d                          ? read_back_3d_call_text
                                      : kind == cudaMemcpyDeviceToHost ? read_back_call_text
                                                                       : device_copy_call_text;
        if (!is_half_stored()) {
            if (const cudaError_t code =
                    copy_from_array(*mem_, buffer, mem_->get_width() * host_bytes_per_pixel(), kind,
                                    get_cu_command_queue());
                code != cudaSuccess) {
                return cuda_failure(code, call_text);
            }
            guard.pop();
            return Error();
        }
        std::vector<unsigned short> halves(mem_->get_width() * rows() * 4);
        if (const cudaError_t code =
                copy_from_array(*mem_, halves.data(), mem_->get_width() * half4_bytes,
                                cudaMemcpyDeviceToHost, get_cu_command_queue());
            code != cudaSuccess) {
            return cuda_failure(code, call_text);
        }
        if (const cudaError_t code = cudaStreamSynchronize(get_cu_command_queue());
            code != cudaSuccess) {
            return cuda_failure(code, synchronize_call_text);
        }
        if (kind == cudaMemcpyDeviceToHost) {
            floats_from_halves(halves, buffer);
        } else {
            std::vector<float> floats(halves.size());
            floats_from_halves(halves, floats.data());
            if (const cudaError_t code =
                    cudaMemcpyAsync(buffer, floats.data(), floats.size() * sizeof(float),
                                    cudaMemcpyHostToDevice, get_cu_command_queue());
                code != cudaSuccess) {
                return cuda_failure(code,
                                    "cudaMemcpyAsync(buffer, floats.data(), length, "
                                    "cudaMemcpyHostToDevice, get_cu_command_queue())");
            }
            if (const cudaError_t code = cudaStreamSynchronize(get_cu_command_queue());
                code != cudaSuccess) {
                return cuda_failure(code, synchronize_call_text);
            }
        }
        guard.pop();
        return Error();
    } catch (const std::runtime_error& error) {
        // Pushing or popping the context failed.
        return Error(make_error_code(400), error.what());
    }
}

}  // namespace talvoren::cuda
