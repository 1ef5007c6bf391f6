#include "src/platforms/cuda/cuda_command_encoder.h"

#include <cstring>
#include <stdexcept>

#include "src/platforms/cuda/cuda_function.h"
#include "src/platforms/cuda/texture_holder.h"
#include "talvoren/gpu/kernels/cuda/encode_matrix.h"

namespace talvoren::cuda {

static_assert(sizeof(float4) == 16 && sizeof(float3) == 12 && sizeof(float2) == 8);
static_assert(sizeof(int4) == 16 && sizeof(uint3) == 12 && sizeof(uint2) == 8);
static_assert(sizeof(encode_float4x4) == 64 && sizeof(encode_float3x3) == 36 &&
              sizeof(encode_float2x2) == 16);

namespace {

template <std::size_t N>
void set_as_unsigned(CommandEncoder& encoder, const std::array<bool, N>& value, std::size_t index) {
    std::array<std::uint32_t, N> numbers{};
    for (std::size_t i = 0; i < N; ++i) {
        numbers[i] = value[i] ? 1u : 0u;
    }
    encoder.set(numbers.data(), sizeof numbers, index);
}

}  // namespace

CommandEncoder::CommandEncoder(const Function& function) : function_(function) {}

std::int64_t CommandEncoder::get_max_threads_per_block() const {
    return function_.get_max_threads_per_block();
}

CommandEncoder::ComputeSize CommandEncoder::get_compute_size(std::uint64_t width,
                                                             std::uint64_t height,
                                                             std::uint64_t depth) {
    cudaDeviceProp properties{};
    function_.get_context().get_device_properties(properties);
    if (properties.maxBlocksPerMultiProcessor <= 0) {
        throw std::runtime_error("CUDA device reports no block size for kernel: " +
                                 function_.get_name());
    }
    const auto edge = static_cast<std::uint64_t>(properties.maxBlocksPerMultiProcessor);
    ComputeSize size;
    size.block = {edge, edge, 1};
    size.grid = {(width + edge - 1) / edge, (height + edge - 1) / edge, depth};
    size.block_count = size.grid.width * size.grid.height;
    return size;
}

void CommandEncoder::set(const std::array<bool, 4>& value, std::size_t index) {
    set_as_unsigned(*this, value, index);
}

void CommandEncoder::set(const std::array<bool, 3>& value, std::size_t index) {
    set_as_unsigned(*this, value, index);
}

void CommandEncoder::set(const std::array<bool, 2>& value, std::size_t index) {
    set_as_unsigned(*this, value, index);
}

void CommandEncoder::set(const void* bytes, std::size_t length, std::size_t index) {
    // Zero-length values still need an address of their own.
    std::shared_ptr<std::uint8_t[]> copy(new std::uint8_t[length == 0 ? 1 : length]);
    std::memcpy(copy.get(), bytes, length);
    place(index, copy.get());
    keep_alive_.push_back(std::move(copy));
}

void CommandEncoder::set(const std::shared_ptr<MemoryHolder>& buffer, std::size_t index) {
    if (buffer != nullptr) {
        place(index, buffer->get_pointer());
    }
}

void CommandEncoder::set(const Texture& texture, std::size_t index) {
    if (texture != nullptr) {
        place(index, const_cast<void*>(static_cast<const void*>(texture->get_memory())));
    }
}

std::size_t CommandEncoder::first_unset_argument() const {
    for (std::size_t i = 0; i < args_.size(); ++i) {
        if (args_[i] == nullptr) {
            return i;
        }
    }
    return args_.size();
}

void CommandEncoder::place(std::size_t index, void* value) {
    if (args_.size() <= index) {
        args_.resize(index + 1, nullptr);
    }
    args_[index] = value;
}

}  // namespace talvoren::cuda
