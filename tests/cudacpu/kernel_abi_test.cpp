// Every kind of argument the kernel argument encoder binds reaches the kernel intact, and the
// launch record keeps its bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "tests/cudacpu/argument_types.h"
#include "tests/cudacpu/test_support.h"

namespace {

using talvoren::test::DeviceBuffer;

// Stands in for the host texture record: polymorphic, so its first slot is a vtable pointer.
class HostTextureRecord {
  public:
    // The virtual destructor is what puts the vtable pointer ahead of texture, so the first field
    // does not sit at offset 0.
    virtual ~HostTextureRecord() = default;
    // The values differ from field to field, so a read that is one slot off shows up, for example
    // as 0x2222 in texture. The order and widths of these fields make up the layout under test.
    unsigned long long texture = 0x1111;
    unsigned long long surface = 0x2222;
    unsigned long long width = 1920;
    unsigned long long height = 1080;
    // The two flags take one byte each, and padding follows them so that element_size is aligned
    // again.
    bool normalized = true;
    bool half = true;
    unsigned long long element_size = 16;
    // Makes the object longer than the part the checks below read back.
    std::vector<int> tail_the_kernel_never_sees{1, 2, 3};
};

// The kernel writes what it received into one ReceivedArguments, which is compared with the values
// sent. The same values are then looked for in the launch record, by their index in params.
TEST(Arguments, EveryEncodedKindArrivesByValueAndIsRecorded) {
    // The reset comes before recording is switched on, so that the single launch below is the only
    // one in the record.
    cudacpu::testing::reset();
    cudacpu::testing::set_nan_fill(true);
    cudacpu::testing::record_launches(true);
    float f = 1.5f;
    int i = -7;
    bool b = true;
    // 200 does not fit a signed char and would come back as -56 if the byte were taken as signed.
    unsigned char u8 = 200;
    short i16 = -30000;
    // Above the largest int, 2147483647, so treating it as signed would show.
    unsigned u32 = 4000000000u;
    float2 f2{1, 2};
    float3 f3{3, 4, 5};
    float4 f4{6, 7, 8, 9};
    int2 i2{-1, -2};
    int3 i3{-3, -4, -5};
    int4 i4{-6, -7, -8, -9};
    uint2 u2{1, 0};
    uint3 u3{0, 1, 1};
    uint4 u4{10, 20, 30, 4000000000u};
    test_float2x2 m2{};
    test_float3x3 m3{};
    test_float4x4 m4{};
    // Fills the matrices with separate ranges, 0 to 1.5, 10 to 18 and 100 to 115, so that mixing
    // up two matrices or two elements changes a compared byte.
    for (int k = 0; k < 16; ++k) {
        if (k < 4) {
            m2.m[k] = 0.5f * k;
        }
        if (k < 9) {
            m3.m[k] = 10.0f + k;
        }
        m4.m[k] = 100.0f + k;
    }
    // Seven bytes are no multiple of a pointer's alignment, and a pointer is the next argument.
    test_bytes7 bytes{{1, 2, 3, 4, 5, 6, 7}};
    DeviceBuffer<float> pointed({0.25f, 0.75f});
    const HostTextureRecord record;
    DeviceBuffer<ReceivedArguments> out(1);

    // Each entry is the address of an argument's value, so a device pointer is passed as the
    // address of the pointer variable. The order must match the kernel's parameters, and the
    // indices used with the launch record below count from this list: inserting an entry shifts
    // them.
    void* params[] = {&f,
                      &i,
                      &b,
                      &u8,
                      &i16,
                      &u32,
                      &f2,
                      &f3,
                      &f4,
                      &i2,
                      &i3,
                      &i4,
                      &u2,
                      &u3,
                      &u4,
                      &m2,
                      &m3,
                      &m4,
                      &bytes,
                      &pointed.pointer(),
                      const_cast<HostTextureRecord*>(&record),
                      &out.pointer()};
    // A grid of one block with one thread, so the result is written once.
    ASSERT_EQ(cuLaunchKernel(talvoren::test::kernel("kernel_test_arguments"), 1, 1, 1, 1, 1, 1, 0,
                             nullptr, params, nullptr),
              CUDA_SUCCESS);
    const ReceivedArguments r = out.read()[0];
    EXPECT_EQ(r.f, 1.5f);
    EXPECT_EQ(r.i, -7);
    EXPECT_TRUE(r.b);
    EXPECT_EQ(r.u8, 200);
    EXPECT_EQ(r.i16, -30000);
    EXPECT_EQ(r.u32, 4000000000u);
    // Checking the last component of a vector shows that its full width arrived, not just its
    // first element.
    EXPECT_EQ(r.f2.y, 2);
    EXPECT_EQ(r.f3.z, 5);
    EXPECT_EQ(r.f4.x, 6);
    EXPECT_EQ(r.f4.w, 9);
    EXPECT_EQ(r.i2.y, -2);
    EXPECT_EQ(r.i3.z, -5);
    EXPECT_EQ(r.i4.w, -9);
    EXPECT_EQ(r.u2.x, 1u);
    EXPECT_EQ(r.u2.y, 0u);
    EXPECT_EQ(r.u3.z, 1u);
    EXPECT_EQ(r.u4.w, 4000000000u);
    EXPECT_EQ(std::memcmp(&r.m2, &m2, sizeof m2), 0);
    EXPECT_EQ(std::memcmp(&r.m3, &m3, sizeof m3), 0);
    EXPECT_EQ(std::memcmp(&r.m4, &m4, sizeof m4), 0);
    EXPECT_EQ(std::memcmp(&r.bytes, &bytes, sizeof bytes), 0);
    // The second element of the buffer, so the pointer was followed on the kernel's side and not
    // merely passed along.
    EXPECT_EQ(r.pointed, 0.75f);
    EXPECT_EQ(r.texture.texture, 0x1111u);
    EXPECT_EQ(r.texture.surface, 0x2222u);
    EXPECT_EQ(r.texture.width, 1920u);
    EXPECT_EQ(r.texture.height, 1080u);
    EXPECT_TRUE(r.texture.normalized);
    EXPECT_TRUE(r.texture.half);
    EXPECT_EQ(r.texture.element_size, 16u);

    // The record copied the bytes at the launch: later changes to the values do not show.
    f = 0.0f;
    bytes.b[6] = 0;
    // Held by value, so the reference taken below stays valid while the checks run.
    const std::vector<cudacpu::testing::Launch> launches = cudacpu::testing::launches();
    ASSERT_EQ(launches.size(), 1u);
    const cudacpu::testing::Launch& launch = launches[0];
    ASSERT_EQ(launch.arguments.size(), 22u);
    EXPECT_EQ(launch.argument<float>(0), 1.5f);
    EXPECT_EQ(launch.argument<int>(1), -7);
    EXPECT_TRUE(launch.argument<bool>(2));
    EXPECT_EQ(launch.argument<short>(4), -30000);
    EXPECT_EQ(launch.argument<float3>(7).z, 5.0f);
    EXPECT_EQ(launch.argument<uint4>(14).w, 4000000000u);
    EXPECT_EQ(launch.argument<test_float4x4>(17).m[15], 115.0f);
    EXPECT_EQ(launch.argument<test_bytes7>(18).b[6], 7);
    // For a pointer the recorded argument is the address itself, not what it points to.
    EXPECT_EQ(launch.argument<const float*>(19), pointed.pointer());
    const test_texture2d texture = launch.argument<test_texture2d>(20);
    EXPECT_EQ(texture.width, 1920u);
    EXPECT_TRUE(texture.half);
    EXPECT_EQ(launch.argument<ReceivedArguments*>(21), out.pointer());
    // Pointers into device memory carry the bytes to their allocation's end; other values none,
    // a pointer-sized one (float2) included.
    ASSERT_EQ(launch.device_bytes.size(), 22u);
    EXPECT_EQ(launch.device_bytes[19], 2 * sizeof(float));
    EXPECT_EQ(launch.device_bytes[21], sizeof(ReceivedArguments));
    EXPECT_EQ(launch.device_bytes[0], 0u);
    EXPECT_EQ(launch.device_bytes[6], 0u);
    EXPECT_EQ(launch.device_bytes[20], 0u);
    // A read of another size, or past the last argument, is refused.
    EXPECT_THROW(launch.argument<double>(0), std::invalid_argument);
    // A bool is one byte and an int four, so the sizes differ.
    EXPECT_THROW(launch.argument<int>(2), std::invalid_argument);
    // The 22 arguments have indices 0 to 21, so 22 is the first one out of range.
    EXPECT_THROW(launch.argument<int>(22), std::out_of_range);
    cudacpu::testing::reset();
}

}  // namespace
