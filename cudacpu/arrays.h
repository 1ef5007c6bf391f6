// CUDA arrays: 1D, 2D and 3D blocks of texels in one of the channel formats arrays support.
#pragma once

#include <cstddef>
#include <memory>

#include "cudacpu/api.h"

namespace cudacpu {

struct TexelFormat {
    cudaChannelFormatKind kind;  // signed, unsigned or float
    int channels;                // 1, 2 or 4
    int bits;                    // per channel: 8, 16 or 32 (float: 16 or 32)
    std::size_t bytes() const { return static_cast<std::size_t>(channels * bits / 8); }
};

// False for a channel format arrays cannot hold.
bool parse_texel_format(const cudaChannelFormatDesc& desc, TexelFormat& format);

struct Array {
    Array(const TexelFormat& format, int dimensions, std::size_t width, std::size_t height,
          std::size_t depth, unsigned flags, int device, unsigned char* texels);
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;
    ~Array();

    std::size_t row_bytes() const { return width * format.bytes(); }
    std::size_t slice_bytes() const { return row_bytes() * height; }
    std::size_t total_bytes() const { return slice_bytes() * depth; }

    const TexelFormat format;
    const int dimensions;  // 1, 2 or 3
    const std::size_t width;
    const std::size_t height;  // 1 for 1D
    const std::size_t depth;   // 1 for 1D and 2D
    const unsigned flags;
    const int device;
    unsigned char* const texels;
};

std::shared_ptr<Array> find_array(cudaArray_const_t array);
std::size_t array_count();

}  // namespace cudacpu
