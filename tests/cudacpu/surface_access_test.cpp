// Surface writes and reads at byte offsets, and what happens out of range.
#include <gtest/gtest.h>

#include <vector>

#include "tests/cudacpu/test_support.h"

namespace {

using talvoren::test::DeviceBuffer;
using talvoren::test::launch;
using talvoren::test::TestArray;

// A surface takes x in bytes but y and z in rows and slices, so x values are multiples of this
// size: with 16-byte texels, the third texel of a row starts at byte 32.
constexpr int element = sizeof(float4);

// Owns the surface object but not the array behind it. Declare it after its TestArray, so that
// reverse destruction order destroys the surface before the array is freed.
struct Surface {
    explicit Surface(const TestArray& array) {
        const cudaResourceDesc resource = array.resource();
        // A constructor cannot use the ASSERT macros, so a failure is recorded here and the test
        // runs on with the handle still 0.
        EXPECT_EQ(cudaCreateSurfaceObject(&object, &resource), cudaSuccess);
    }
    ~Surface() { cudaDestroySurfaceObject(object); }
    cudaSurfaceObject_t object = 0;
};

const cudaChannelFormatDesc float4_format =
    cudaCreateChannelDesc(32, 32, 32, 32, cudaChannelFormatKindFloat);

// 3 x 2 x 2 float4 texels, uploaded as zeros, with 3D, 2D and 1D views of the same kind.
std::vector<float4> contents(const TestArray& array, std::size_t count) {
    std::vector<float4> host(count);
    cudaMemcpy3DParms copy{};
    copy.srcArray = array.get();
    // Pitch and row size are both 48 bytes, so the rows are packed and texel (x, y, z) lands at
    // index x + 3 * (y + 2 * z).
    copy.dstPtr = cudaPitchedPtr{host.data(), 3 * sizeof(float4), 3 * sizeof(float4), 2};
    // The count alone selects the shape: 3 gives 3 x 1 x 1, 6 gives 3 x 2 x 1 and 12 gives 3 x 2 x
    // 2. Unused dimensions are 1 here, not 0, because a copy with a zero extent moves nothing.
    copy.extent = cudaExtent{3, count >= 6 ? 2u : 1u, count >= 12 ? 2u : 1u};
    copy.kind = cudaMemcpyDeviceToHost;
    EXPECT_EQ(cudaMemcpy3D(&copy), cudaSuccess);
    return host;
}

// One row of the table: the coordinates and boundary mode handed to the kernel, the result the
// launch must return, and where the value must end up.
struct Access {
    const char* what;
    int dimensions;
    int x;  // bytes
    int y;
    int z;
    cudaSurfaceBoundaryMode mode;
    CUresult expected;
    int written_index;  // texel that holds the value afterwards, -1 for none
};

TEST(Surface, WritesAndBoundsTable) {
    // Rows are 48 bytes long. The partly outside case starts at byte 36 and would end at 52, so it
    // has to trap although its first byte is valid. The clamped case moves x from texel 7 to 2 and
    // y from 5 to 1, giving index 2 + 3 * 1 = 5. The 3D case gives 1 + 3 * (1 + 2 * 1) = 10.
    const Access accesses[] = {
        {"2D inside", 2, 2 * element, 1, 0, cudaBoundaryModeTrap, CUDA_SUCCESS, 5},
        {"2D x past the row traps", 2, 3 * element, 0, 0, cudaBoundaryModeTrap,
         CUDA_ERROR_ILLEGAL_ADDRESS, -1},
        {"2D negative x traps", 2, -element, 0, 0, cudaBoundaryModeTrap, CUDA_ERROR_ILLEGAL_ADDRESS,
         -1},
        {"2D partly outside traps", 2, 2 * element + 4, 0, 0, cudaBoundaryModeTrap,
         CUDA_ERROR_ILLEGAL_ADDRESS, -1},
        {"2D y past the height traps", 2, 0, 2, 0, cudaBoundaryModeTrap, CUDA_ERROR_ILLEGAL_ADDRESS,
         -1},
        {"2D zero mode skips", 2, 0, 2, 0, cudaBoundaryModeZero, CUDA_SUCCESS, -1},
        {"2D clamp mode clamps", 2, 7 * element, 5, 0, cudaBoundaryModeClamp, CUDA_SUCCESS, 5},
        {"1D inside", 1, element, 0, 0, cudaBoundaryModeTrap, CUDA_SUCCESS, 1},
        {"1D past the end traps", 1, 3 * element, 0, 0, cudaBoundaryModeTrap,
         CUDA_ERROR_ILLEGAL_ADDRESS, -1},
        {"3D inside", 3, element, 1, 1, cudaBoundaryModeTrap, CUDA_SUCCESS, 10},
        {"3D z past the depth traps", 3, 0, 0, 2, cudaBoundaryModeTrap, CUDA_ERROR_ILLEGAL_ADDRESS,
         -1},
    };
    for (const Access& a : accesses) {
        // Zero selects an array with fewer dimensions, while the texel count below treats that
        // dimension as 1: 3 texels for 1D, 6 for 2D and 12 for 3D.
        const std::size_t height = a.dimensions > 1 ? 2 : 0;
        const std::size_t depth = a.dimensions > 2 ? 2 : 0;
        const std::size_t count = 3 * (height ? 2 : 1) * (depth ? 2 : 1);
        const std::vector<float4> zeros(count);
        // A new zeroed array for each row keeps one case's write from being taken for the next
        // one's.
        const TestArray array(float4_format, 3, height, depth, zeros.data(), sizeof(float4));
        const Surface surface(array);
        DeviceBuffer<float4> read_back(1);
        // The components are distinct and nonzero, so the y and w checked below can be told from
        // the uploaded zeros and from each other.
        float4 value{1, 2, 3, 4};
        int dimensions = a.dimensions;
        int x = a.x;
        int y = a.y;
        int z = a.z;
        int mode = a.mode;
        // A trap must show in the result of this very launch. Rows that expect success follow rows
        // that trap, so a fault must not carry over into later launches.
        EXPECT_EQ(launch("kernel_test_surface_access", dim3(1), dim3(1), surface.object, dimensions,
                         x, y, z, value, mode, read_back.pointer()),
                  a.expected)
            << a.what;
        // The array is read back after a trap as well, to show that the failed access changed no
        // texel.
        const std::vector<float4> texels = contents(array, count);
        for (std::size_t i = 0; i < texels.size(); ++i) {
            // The index is compared as a signed int so that -1 matches no texel, and every one
            // must then still be zero.
            const bool written = static_cast<int>(i) == a.written_index;
            EXPECT_EQ(texels[i].y, written ? 2.0f : 0.0f) << a.what << " texel " << i;
        }
        // The buffer starts as zeros, so 0 is right both when the read yields zero and when a trap
        // comes before the result is stored.
        EXPECT_EQ(read_back.read()[0].w, a.written_index >= 0 ? 4.0f : 0.0f) << a.what;
    }
}

TEST(Surface, NeedsAnArrayMadeForLoadAndStore) {
    // The explicit flag replaces TestArray's default of cudaArraySurfaceLoadStore. That flag is
    // what the creation below must find missing.
    const TestArray array(float4_format, 2, 2, 0, nullptr, 0, cudaArrayDefault);
    const cudaResourceDesc resource = array.resource();
    cudaSurfaceObject_t surface = 0;
    EXPECT_EQ(cudaCreateSurfaceObject(&surface, &resource), cudaErrorInvalidValue);
}

TEST(Surface, DestroyedSurfaceFailsTheLaunch) {
    const TestArray array(float4_format, 3, 2, 0, nullptr, 0);
    const cudaResourceDesc resource = array.resource();
    // A raw handle rather than Surface, whose destructor would destroy the object once more after
    // the test has done so itself.
    cudaSurfaceObject_t surface = 0;
    ASSERT_EQ(cudaCreateSurfaceObject(&surface, &resource), cudaSuccess);
    // Created through the runtime API and destroyed through the driver API: both must accept the
    // same handle.
    ASSERT_EQ(cuSurfObjectDestroy(surface), CUDA_SUCCESS);
    DeviceBuffer<float4> read_back(1);
    float4 value{1, 2, 3, 4};
    int dimensions = 2, x = 0, y = 0, z = 0, mode = cudaBoundaryModeTrap;
    // The coordinates are in range, so only the dead handle can make this launch fail.
    EXPECT_EQ(launch("kernel_test_surface_access", dim3(1), dim3(1), surface, dimensions, x, y, z,
                     value, mode, read_back.pointer()),
              CUDA_ERROR_ILLEGAL_ADDRESS);
    EXPECT_EQ(cuSurfObjectDestroy(surface), CUDA_ERROR_INVALID_VALUE);
}

// A pass-through kernel over many blocks: texture read, surface write, float and half.
TEST(Surface, PassKernelCopiesEveryTexel) {
    // The launch below has 4 x 3 blocks of 16 x 16, or 64 x 48 items, so 14 columns and 13 rows of
    // items have no texel. Neither dimension is a multiple of the block size.
    const int width = 50, height = 35;
    std::vector<float4> texels;
    for (int i = 0; i < width * height; ++i) {
        // Values differ from texel to texel, so a misplaced one shows. The indices up to 1749 and
        // their halves are exact in a float, which allows comparison without a tolerance. The
        // constant w is not compared.
        texels.push_back(float4{float(i), float(-i), 0.5f * i, 1});
    }
    const TestArray source(float4_format, width, height, 0, texels.data(), sizeof(float4));
    const TestArray destination(float4_format, width, height, 0, nullptr, 0);
    // With linear filtering a texel comes back unchanged only when it is sampled at its centre, so
    // the exact comparison below also checks the coordinates.
    cudaTextureDesc desc =
        talvoren::test::texture_desc(cudaAddressModeMirror, cudaFilterModeLinear);
    const cudaResourceDesc resource = source.resource();
    cudaTextureObject_t texture = 0;
    ASSERT_EQ(cudaCreateTextureObject(&texture, &resource, &desc, nullptr), cudaSuccess);
    const Surface surface(destination);
    int w = width, h = height;
    ASSERT_EQ(launch("kernel_test_pass", dim3(4, 3), dim3(16, 16), texture, surface.object, w, h),
              CUDA_SUCCESS);
    std::vector<float4> out(texels.size());
    ASSERT_EQ(cudaMemcpy2DFromArray(out.data(), width * sizeof(float4), destination.get(), 0, 0,
                                    width * sizeof(float4), height, cudaMemcpyDeviceToHost),
              cudaSuccess);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // ASSERT stops at the first wrong texel instead of reporting up to 1750 of them.
        ASSERT_EQ(out[i].x, texels[i].x) << i;
        ASSERT_EQ(out[i].y, texels[i].y) << i;
        ASSERT_EQ(out[i].z, texels[i].z) << i;
    }
    cudaDestroyTextureObject(texture);
}

TEST(Surface, HalfStorageKernelWritesHalfBits) {
    // Unsigned 16-bit channels read as their element type reach the kernel as raw bits, with no
    // conversion to float by the texture unit.
    const cudaChannelFormatDesc half4 =
        cudaCreateChannelDesc(16, 16, 16, 16, cudaChannelFormatKindUnsigned);
    // Doubling a normal half adds one to its exponent field, which is 0x0400: 0x3555 becomes
    // 0x3955, and 0x7800 becomes 0x7c00, the infinity. Zero stays zero.
    const std::vector<std::uint16_t> texels = {
        0x3c00, 0x3800, 0xc000, 0x0000,   // 1, .5, -2, 0
        0x4200, 0x3555, 0x7800, 0x3c00};  // 3, ~1/3, 32768, 1
    const TestArray source(half4, 2, 1, 0, texels.data(), 8);
    const TestArray destination(half4, 2, 1, 0, nullptr, 0);
    // Point filtering is required here, since linear filtering works only on reads that return
    // floats.
    const cudaTextureDesc desc =
        talvoren::test::texture_desc(cudaAddressModeMirror, cudaFilterModePoint);
    const cudaResourceDesc resource = source.resource();
    cudaTextureObject_t texture = 0;
    ASSERT_EQ(cudaCreateTextureObject(&texture, &resource, &desc, nullptr), cudaSuccess);
    const Surface surface(destination);
    int w = 2, h = 1;
    ASSERT_EQ(
        launch("kernel_test_double_half", dim3(1), dim3(16, 16), texture, surface.object, w, h),
        CUDA_SUCCESS);
    // Two texels of four 2-byte channels: 8 values, and the 16 bytes used as pitch and row width
    // in the copy.
    std::vector<std::uint16_t> out(8);
    ASSERT_EQ(cudaMemcpy2DFromArray(out.data(), 16, destination.get(), 0, 0, 16, 1,
                                    cudaMemcpyDeviceToHost),
              cudaSuccess);
    // 2, 1, -4, 0, 6, 2/3 (0x3955), 65536 overflows to infinity, 2
    EXPECT_EQ(out, (std::vector<std::uint16_t>{0x4000, 0x3c00, 0xc400, 0x0000, 0x4600, 0x3955,
                                               0x7c00, 0x4000}));
    cudaDestroyTextureObject(texture);
}

}  // namespace
