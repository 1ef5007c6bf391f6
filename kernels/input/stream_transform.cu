#include "kernels/device/block_copy.h"
#include "kernels/device/pixel.h"
#include "talvoren/gpu/device_prelude.h"
#include "talvoren/gpu/kernels/cuda/encode_matrix.h"
#include "talvoren/gpu/kernels/cuda/texture3d.h"

using talvoren::cuda::encode_float4x4;
using talvoren::device::BlockFetch;
using talvoren::device::BlockStore;
using talvoren::device::copied_block_rows;
using talvoren::device::for_pixels_in;
using talvoren::device::texture2d;
using talvoren::device::texture3d;

namespace {

// The colour space's transfer function, as the input colour-space list fills it: kind 0 is
// none; kind 1 is a power law, working = (out_gain x (in_gain x v + in_offset)^(1 / exponent)
// + out_offset) from the stream, with values {exponent, in_offset, in_gain, out_offset,
// out_gain, unused}.
struct TransferParams {
    int kind;
    float values[6];
};

struct ExtendedParams {
    float values[11];
};

__device__ float power_into_working(float v, const TransferParams& p) {
    const float base = p.values[2] * v + p.values[1];
    return p.values[4] * copysignf(powf(fabsf(base), 1.0f / p.values[0]), base) + p.values[3];
}

__device__ float power_out_of_working(float v, const TransferParams& p) {
    const float out_gain = p.values[4] != 0.0f ? p.values[4] : 1.0f;
    const float in_gain = p.values[2] != 0.0f ? p.values[2] : 1.0f;
    const float base = (v - p.values[3]) / out_gain;
    return (copysignf(powf(fabsf(base), p.values[0]), base) - p.values[1]) / in_gain;
}

__device__ float3 transfer(const float3& c, const TransferParams& p, bool into_working) {
    if (p.kind != 1 || !(p.values[0] > 0.0f)) {
        return c;
    }
    if (into_working) {
        return make_float3(power_into_working(c.x, p), power_into_working(c.y, p),
                           power_into_working(c.z, p));
    }
    return make_float3(power_out_of_working(c.x, p), power_out_of_working(c.y, p),
                       power_out_of_working(c.z, p));
}

// A matrix of zeros stands for "no matrix": applying it would black out the frame.
__device__ float3 apply(const encode_float4x4& m, const float3& c) {
    bool any = false;
    for (int i = 0; i < 16; ++i) {
        any = any || m.m[i] != 0.0f;
    }
    if (!any) {
        return c;
    }
    // Stored column by column: c[column][row].
    return make_float3(m.c[0][0] * c.x + m.c[1][0] * c.y + m.c[2][0] * c.z + m.c[3][0],
                       m.c[0][1] * c.x + m.c[1][1] * c.y + m.c[2][1] * c.z + m.c[3][1],
                       m.c[0][2] * c.x + m.c[1][2] * c.y + m.c[2][2] * c.z + m.c[3][2]);
}

__device__ float acescct_from_linear(float v) {
    return v <= 0.0078125f ? 10.5402377416545f * v + 0.0729055341958355f
                           : (log2f(v) + 9.72f) / 17.52f;
}

__device__ float linear_from_acescct(float v) {
    return v <= 0.155251141552511f ? (v - 0.0729055341958355f) / 10.5402377416545f
                                   : fminf(exp2f(v * 17.52f - 9.72f), 65504.0f);
}

// Trilinear lookup with the grid's end points at 0 and 1.
__device__ float3 lookup(const texture3d<float4>& lut, const float3& c) {
    const float n = static_cast<float>(lut.width);
    const auto at = [n](float v) {
        const float clamped = fminf(fmaxf(v, 0.0f), 1.0f);
        return (clamped * (n - 1.0f) + 0.5f) / n;
    };
    const float4 out = lut.sample(at(c.x), at(c.y), at(c.z));
    return make_float3(out.x, out.y, out.z);
}

__device__ float3 lookup_table(const texture3d<float4>& lut, float3 c, bool aces_linear) {
    if (aces_linear) {
        c = make_float3(acescct_from_linear(c.x), acescct_from_linear(c.y),
                        acescct_from_linear(c.z));
    }
    return lookup(lut, c);
}

__device__ float3 lookup_table_back(const texture3d<float4>& lut, const float3& c,
                                    bool aces_linear) {
    const float3 out = lookup(lut, c);
    if (!aces_linear) {
        return out;
    }
    return make_float3(linear_from_acescct(out.x), linear_from_acescct(out.y),
                       linear_from_acescct(out.z));
}

}  // namespace

// 0 source; 1 destination; 2 lut (the direction's 3D table, 1 x 1 x 1 when there is none);
// 3 params, 4 ext_params (the space's transfer parameter blocks); 5 forward (matrix, working to
// stream), 6 inverse; 7 direction: 1 stream to working, 0 back, anything else copies;
// 8 lut_enabled; 9 transfer_enabled; 10 aces_cct (the stream is ACEScct); 11 impact;
// 12 aces_linear (the stream is scene-linear ACES, looked up through the ACEScct tables). Grid:
// the destination.
extern "C" __global__ void kernel_stream_transform_ext(
    texture2d<float4> source, texture2d<float4> destination, texture3d<float4> lut,
    TransferParams params, ExtendedParams, encode_float4x4 forward, encode_float4x4 inverse,
    int direction, bool lut_enabled, bool transfer_enabled, bool, float impact, bool aces_linear) {
    const bool has_table = lut_enabled && lut.width > 1 && lut.height > 1 && lut.depth > 1;
    const bool copies = (direction != 0 && direction != 1) || (!has_table && !transfer_enabled);
    if (copies && copied_block_rows(source, destination)) {
        return;
    }
    const BlockFetch<> read_source(source, destination);
    const BlockStore store(destination);
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const float4 in = read_source(p.x, p.y);
        if (copies) {
            store(in, p.x, p.y);
            return;
        }
        float3 c = make_float3(in.x, in.y, in.z);
        if (direction == 1) {
            if (transfer_enabled) {
                c = apply(inverse, transfer(c, params, true));
            }
            if (has_table) {
                c = lookup_table(lut, c, aces_linear);
            }
        } else {
            if (has_table) {
                c = lookup_table_back(lut, c, aces_linear);
            }
            if (transfer_enabled) {
                c = transfer(apply(forward, c), params, false);
            }
        }
        const float t = impact;
        store(make_float4(in.x + (c.x - in.x) * t, in.y + (c.y - in.y) * t, in.z + (c.z - in.z) * t,
                          in.w),
              p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_stream_transform_ext)
