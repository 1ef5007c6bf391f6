// The float samplers of every texel encoding, and the view a texture object is sampled through.
// Float reads are specialised per channel encoding, since every sample of every kernel goes
// through them.
#include "cudacpu/sampling.h"

#include <cstdint>
#include <cstring>

#include "cudacpu/half_float.h"
#include "cudacpu/texel_sampling.h"

namespace cudacpu {
namespace {

using sampling::load;

// Channel encodings read as float besides 32-bit float: Stored is the channel type, Divisor the
// normalising divisor (0 when the value is taken as it is).
struct HalfChannel {
    static float read(const unsigned char* p) { return half_bits_to_float(load<std::uint16_t>(p)); }
};
template <typename Stored, int Divisor>
struct IntegerChannel {
    static float read(const unsigned char* p) {
        const float v = static_cast<float>(load<Stored>(p));
        if constexpr (Divisor == 0) {
            return v;
        } else {
            const float n = v / static_cast<float>(Divisor);
            return n < -1.0f ? -1.0f : n;  // the most negative signed value reads as -1
        }
    }
};

template <typename Channel>
float4 sample(const TextureView& t, float x, float y, float z) {
    return sampling::sample<Channel>(t, x, y, z);
}

FloatSampler float_sampler(const TexelFormat& format, bool normalized_read) {
    if (format.kind == cudaChannelFormatKindFloat) {
        return format.bits == 32 ? &sample<sampling::FloatChannel> : &sample<HalfChannel>;
    }
    const bool is_signed = format.kind == cudaChannelFormatKindSigned;
    switch (format.bits) {
        case 8:
            if (is_signed) {
                return normalized_read ? &sample<IntegerChannel<std::int8_t, 127>>
                                       : &sample<IntegerChannel<std::int8_t, 0>>;
            }
            return normalized_read ? &sample<IntegerChannel<std::uint8_t, 255>>
                                   : &sample<IntegerChannel<std::uint8_t, 0>>;
        case 16:
            if (is_signed) {
                return normalized_read ? &sample<IntegerChannel<std::int16_t, 32767>>
                                       : &sample<IntegerChannel<std::int16_t, 0>>;
            }
            return normalized_read ? &sample<IntegerChannel<std::uint16_t, 65535>>
                                   : &sample<IntegerChannel<std::uint16_t, 0>>;
        default:
            return is_signed ? &sample<IntegerChannel<std::int32_t, 0>>
                             : &sample<IntegerChannel<std::uint32_t, 0>>;
    }
}

// The border colour in the texel's own encoding.
std::uint32_t border_bits(const TexelFormat& f, float value) {
    if (f.kind == cudaChannelFormatKindFloat) {
        if (f.bits == 16) {
            return float_to_half_bits(value);
        }
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }
    return f.kind == cudaChannelFormatKindSigned
               ? static_cast<std::uint32_t>(static_cast<std::int32_t>(value))
               : static_cast<std::uint32_t>(value);
}

TextureAxis texture_axis(const cudaTextureDesc& desc, int index, std::size_t n) {
    cudaTextureAddressMode mode = desc.addressMode[index];
    const bool normalized_coords = desc.normalizedCoords != 0;
    // Wrap and mirror need normalised coordinates; the device clamps otherwise.
    if (!normalized_coords && (mode == cudaAddressModeWrap || mode == cudaAddressModeMirror)) {
        mode = cudaAddressModeClamp;
    }
    return {static_cast<long>(n), normalized_coords ? static_cast<float>(n) : 1.0f, mode};
}

}  // namespace

TextureView texture_view(const Array& array, const cudaTextureDesc& desc, bool normalized_read) {
    const TexelFormat& f = array.format;
    TextureView view{};
    view.texels = array.texels;
    view.texel_bytes = f.bytes();
    view.row_bytes = array.row_bytes();
    view.slice_bytes = array.slice_bytes();
    view.dimensions = array.dimensions;
    view.channels = f.channels;
    view.channel_bytes = f.bits / 8;
    view.is_signed = f.kind == cudaChannelFormatKindSigned;
    view.float32 = f.kind == cudaChannelFormatKindFloat && f.bits == 32;
    view.linear = desc.filterMode == cudaFilterModeLinear;
    view.axis[0] = texture_axis(desc, 0, array.width);
    view.axis[1] = texture_axis(desc, 1, array.height);
    view.axis[2] = texture_axis(desc, 2, array.depth);
    view.sample_float = float_sampler(f, normalized_read);
    for (int c = 0; c < 4; ++c) {
        view.border[c] = desc.borderColor[c];
        view.border_bits[c] = border_bits(f, desc.borderColor[c]);
    }
    return view;
}

}  // namespace cudacpu
