// The four-channel half conversions device code uses on the cpu give, bit for bit, what the
// toolkit's own conversions give, except that finite floats past the half range are stored as
// its largest value: the header as built here, and the kernel module as loaded (on x86-64-v3
// processors its build for them, which converts with F16C).
#include <gtest/gtest.h>

#include <cuda_fp16.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "cudacpu/half4.h"
#include "tests/cudacpu/half_reference.h"
#include "tests/cudacpu/test_support.h"

namespace {

using talvoren::test::DeviceBuffer;
using talvoren::test::launch;

// Comparing bit patterns tells -0.0 from +0.0 and lets two NaNs compare equal, neither of which a
// float comparison does. memcpy reads the pattern without breaking the aliasing rules.
std::uint32_t bits_of(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// The inverse of bits_of, used to build NaNs, infinities and subnormals straight from their
// encodings.
float float_of(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Every half pattern, four at a time, each in a different lane.
std::vector<ushort4> every_half() {
    // Ends up with 65536 / 4 = 16384 elements. Pattern h is tested in lane h % 4 alone, for
    // example 0x7c01 in y.
    std::vector<ushort4> halves;
    // The counter is wider than a half, because a 16-bit one would wrap to 0 before reaching
    // 0x10000 and the loop would not end.
    for (std::uint32_t h = 0; h < 0x10000u; h += 4) {
        halves.push_back(ushort4{static_cast<unsigned short>(h), static_cast<unsigned short>(h + 1),
                                 static_cast<unsigned short>(h + 2),
                                 static_cast<unsigned short>(h + 3)});
    }
    return halves;
}

// Floats across the whole bit range, plus the boundaries of each rounding case.
std::vector<float4> float_cases() {
    std::vector<float4> floats;
    // Some of these are exact ties. 0x33000000 is 2^-25, halfway between 0 and the smallest half,
    // and rounds to even 0, while 0x33000001 rounds up to 1. 0x3f801000 is 1 + 2^-11 and rounds
    // down to 0x3c00, but 0x3f803000, the next tie, rounds up to 0x3c02. 0x477ff000 is 65520,
    // halfway between 65504 and 65536, where plain rounding would give infinity and the clamp
    // gives 0x7bff.
    const std::uint32_t edges[] = {0x00000000u, 0x00000001u, 0x33000000u, 0x33000001u, 0x337fffffu,
                                   0x33800000u, 0x387fefffu, 0x387ff000u, 0x387fffffu, 0x38800000u,
                                   0x38801000u, 0x38803000u, 0x3f800fffu, 0x3f801000u, 0x3f801001u,
                                   0x3f803000u, 0x477fefffu, 0x477ff000u, 0x477fffffu, 0x47800000u,
                                   0x7f7fffffu, 0x7f800000u, 0x7f800001u, 0x7fc00000u};
    for (const std::uint32_t e : edges) {
        for (const std::uint32_t sign : {0u, 0x80000000u}) {
            const float f = float_of(e | sign);
            // The XOR flips the sign in the encoding itself, so the last lane gets the opposite
            // sign for NaNs too, without relying on what negation does to them.
            floats.push_back(float4{f, -f, f, float_of(bits_of(f) ^ 0x80000000u)});
        }
    }
    // A prime stride reaches every exponent and many mantissa tails.
    for (std::uint64_t b = 0; b < 0x100000000ull; b += 4 * 1021ull) {
        const auto at = [b](std::uint64_t k) {
            return float_of(static_cast<std::uint32_t>(b + k));
        };
        // The four lanes fill the gaps in the 4 * 1021 step, so neighbouring samples are 1021
        // apart. The last quad starts 108 below 2^32, and the cast in the lambda wraps its later
        // lanes to 913, 1934 and 2955, which are valid patterns again.
        floats.push_back(float4{at(0), at(1021), at(2 * 1021), at(3 * 1021)});
    }
    return floats;
}

// Element i of floats must be the widened element i of halves. The assertions leave only this
// helper, at the first mismatch, so a broken conversion reports one lane and not thousands; the
// calling test carries on.
void expect_widened(const std::vector<ushort4>& halves, const std::vector<float4>& floats) {
    ASSERT_EQ(halves.size(), floats.size());
    for (std::size_t i = 0; i < halves.size(); ++i) {
        const unsigned short in[4] = {halves[i].x, halves[i].y, halves[i].z, halves[i].w};
        const float out[4] = {floats[i].x, floats[i].y, floats[i].z, floats[i].w};
        for (int lane = 0; lane < 4; ++lane) {
            // __ushort_as_half reinterprets the bits; passing the integer itself would convert its
            // numeric value.
            const float expected = __half2float(__ushort_as_half(in[lane]));
            ASSERT_EQ(bits_of(out[lane]), bits_of(expected)) << "half 0x" << std::hex << in[lane];
        }
    }
}

// The counterpart of expect_widened. The expected bits come from stored_half_bits, which clamps
// finite input before rounding: 70000 becomes 65504 and then 0x7bff, while infinities and NaNs go
// to the toolkit unchanged.
void expect_narrowed(const std::vector<float4>& floats, const std::vector<ushort4>& halves) {
    ASSERT_EQ(halves.size(), floats.size());
    for (std::size_t i = 0; i < floats.size(); ++i) {
        const float in[4] = {floats[i].x, floats[i].y, floats[i].z, floats[i].w};
        const unsigned short out[4] = {halves[i].x, halves[i].y, halves[i].z, halves[i].w};
        for (int lane = 0; lane < 4; ++lane) {
            const unsigned short expected = talvoren::test::stored_half_bits(in[lane]);
            ASSERT_EQ(out[lane], expected) << "float bits 0x" << std::hex << bits_of(in[lane]);
        }
    }
}

// The literal cases, each in every lane.
std::vector<float4> range_end_floats() {
    // Keeps the order of range_end_cases, which expect_range_end_bits relies on to pair results
    // with cases by index.
    std::vector<float4> floats;
    for (const talvoren::test::HalfCase& c : talvoren::test::range_end_cases) {
        floats.push_back(float4{c.value, c.value, c.value, c.value});
    }
    return floats;
}

// The expected bits are written out in the table, so this check does not depend on
// stored_half_bits or on the toolkit. It uses EXPECT so that one run shows each case and lane that
// differs.
void expect_range_end_bits(const std::vector<ushort4>& halves) {
    ASSERT_EQ(halves.size(), std::size(talvoren::test::range_end_cases));
    for (std::size_t i = 0; i < halves.size(); ++i) {
        const talvoren::test::HalfCase& c = talvoren::test::range_end_cases[i];
        for (const unsigned short bits : {halves[i].x, halves[i].y, halves[i].z, halves[i].w}) {
            EXPECT_EQ(bits, c.bits) << c.value;
        }
    }
}

// Calls the inline conversions directly on the host, as compiled with this test's own flags.
TEST(Half4, HeaderConvertsAsTheToolkitDoes) {
    const std::vector<ushort4> halves = every_half();
    std::vector<float4> widened;
    for (const ushort4& h : halves) {
        widened.push_back(cudacpu::half4::to_float4(h));
    }
    expect_widened(halves, widened);

    const std::vector<float4> floats = float_cases();
    std::vector<ushort4> narrowed;
    for (const float4& f : floats) {
        narrowed.push_back(cudacpu::half4::from_float4(f));
    }
    expect_narrowed(floats, narrowed);

    std::vector<ushort4> range_ends;
    for (const float4& f : range_end_floats()) {
        range_ends.push_back(cudacpu::half4::from_float4(f));
    }
    expect_range_end_bits(range_ends);
}

TEST(Half4, KernelModuleConvertsAsTheToolkitDoes) {
    // Rounds up to whole blocks of 256 threads: 16384 halves take 64 blocks, and the 14 range-end
    // cases take one. Threads can therefore outnumber elements, which is why each launch also
    // passes count.
    const auto grid = [](int count) { return dim3(static_cast<unsigned>((count + 255) / 256)); };

    const std::vector<ushort4> halves = every_half();
    DeviceBuffer<ushort4> half_in(halves);
    DeviceBuffer<float4> float_out(halves.size());
    int count = static_cast<int>(halves.size());
    ASSERT_EQ(launch("kernel_test_widen_halves", grid(count), dim3(256), half_in.pointer(),
                     float_out.pointer(), count),
              CUDA_SUCCESS);
    expect_widened(halves, float_out.read());

    const std::vector<float4> floats = float_cases();
    DeviceBuffer<float4> float_in(floats);
    DeviceBuffer<ushort4> half_out(floats.size());
    // count is reused for each launch and must be set again from the new input before the grid is
    // computed; here it is 1051706 quads, or 4109 blocks.
    count = static_cast<int>(floats.size());
    ASSERT_EQ(launch("kernel_test_narrow_floats", grid(count), dim3(256), float_in.pointer(),
                     half_out.pointer(), count),
              CUDA_SUCCESS);
    expect_narrowed(floats, half_out.read());

    DeviceBuffer<float4> range_end_in(range_end_floats());
    DeviceBuffer<ushort4> range_end_out(std::size(talvoren::test::range_end_cases));
    count = static_cast<int>(std::size(talvoren::test::range_end_cases));
    ASSERT_EQ(launch("kernel_test_narrow_floats", grid(count), dim3(256), range_end_in.pointer(),
                     range_end_out.pointer(), count),
              CUDA_SUCCESS);
    expect_range_end_bits(range_end_out.read());
}

}  // namespace
