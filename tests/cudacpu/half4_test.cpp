// The four-channel half conversions device code uses on the cpu give, bit for bit, what the
// toolkit's own conversions give.
#include <gtest/gtest.h>

#include <cuda_fp16.h>

#include <cstdint>
#include <cstring>

#include "cudacpu/half4.h"

namespace {

std::uint32_t bits_of(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

float float_of(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Every half pattern, four at a time, each in a different lane.
TEST(Half4, EveryHalfWidensAsTheToolkitDoes) {
    for (std::uint32_t h = 0; h < 0x10000u; h += 4) {
        const ushort4 in{static_cast<unsigned short>(h), static_cast<unsigned short>(h + 1),
                         static_cast<unsigned short>(h + 2), static_cast<unsigned short>(h + 3)};
        const float4 out = cudacpu::half4::to_float4(in);
        const float lanes[4] = {out.x, out.y, out.z, out.w};
        for (std::uint32_t lane = 0; lane < 4; ++lane) {
            const float expected =
                __half2float(__ushort_as_half(static_cast<unsigned short>(h + lane)));
            ASSERT_EQ(bits_of(lanes[lane]), bits_of(expected)) << "half 0x" << std::hex << h + lane;
        }
    }
}

// Floats across the whole bit range, plus the boundaries of each rounding case.
TEST(Half4, FloatsNarrowAsTheToolkitDoes) {
    const auto check = [](const float4& in) {
        const ushort4 out = cudacpu::half4::from_float4(in);
        const float floats[4] = {in.x, in.y, in.z, in.w};
        const unsigned short lanes[4] = {out.x, out.y, out.z, out.w};
        for (int lane = 0; lane < 4; ++lane) {
            const unsigned short expected = __half_as_ushort(__float2half_rn(floats[lane]));
            ASSERT_EQ(lanes[lane], expected)
                << "float bits 0x" << std::hex << bits_of(floats[lane]);
        }
    };
    const std::uint32_t edges[] = {0x00000000u, 0x00000001u, 0x33000000u, 0x33000001u, 0x337fffffu,
                                   0x33800000u, 0x387fefffu, 0x387ff000u, 0x387fffffu, 0x38800000u,
                                   0x38801000u, 0x38803000u, 0x3f800fffu, 0x3f801000u, 0x3f801001u,
                                   0x3f803000u, 0x477fefffu, 0x477ff000u, 0x477fffffu, 0x47800000u,
                                   0x7f7fffffu, 0x7f800000u, 0x7f800001u, 0x7fc00000u};
    for (const std::uint32_t e : edges) {
        for (const std::uint32_t sign : {0u, 0x80000000u}) {
            const float f = float_of(e | sign);
            check(float4{f, -f, f, float_of(bits_of(f) ^ 0x80000000u)});
        }
    }
    // A prime stride reaches every exponent and many mantissa tails.
    for (std::uint64_t b = 0; b < 0x100000000ull; b += 4 * 1021ull) {
        const auto at = [b](std::uint64_t k) {
            return float_of(static_cast<std::uint32_t>(b + k));
        };
        check(float4{at(0), at(1021), at(2 * 1021), at(3 * 1021)});
    }
}

}  // namespace
