// Texture sampling against values worked out by hand. Weights of linear filtering are rounded
// to 1/256, as the device's 8 fractional bits do.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/cudacpu/test_support.h"

namespace {

using talvoren::test::DeviceBuffer;
using talvoren::test::launch;
using talvoren::test::TestArray;
using talvoren::test::texture_desc;

// Samples small arrays of known texels through texture objects and compares the results with
// values worked out by hand. A test fills a TestArray, wraps it in a Texture with the address,
// filter and read mode under test, and passes coordinates to sample_float or sample_uint. These
// run a kernel that does the look-ups and return its output. A Texture is declared after its
// array, so it is destroyed first. Later tests cover how channels are converted, which settings
// are refused and what a destroyed texture reads as.
struct Texture {
    // A failed creation is recorded with EXPECT_EQ because ASSERT_EQ contains a return statement
    // that a constructor cannot hold. The test then carries on.
    Texture(const TestArray& array, const cudaTextureDesc& desc) {
        const cudaResourceDesc resource = array.resource();
        EXPECT_EQ(cudaCreateTextureObject(&object, &resource, &desc, nullptr), cudaSuccess);
    }
    // The handle belongs to this object, so pass on texture.object rather than a copy of the
    // struct, whose destructor would destroy the same handle again.
    ~Texture() { cudaDestroyTextureObject(object); }
    cudaTextureObject_t object = 0;
};

// Runs one block with one thread for each coordinate, so coords must hold between 1 and 1024
// entries to be a valid block width. Callers leave coordinates beyond dimensions at 0. The result
// has one float4 per coordinate, in the same order.
std::vector<float4> sample_float(cudaTextureObject_t texture, int dimensions,
                                 const std::vector<float4>& coords) {
    DeviceBuffer<float4> in(coords);
    DeviceBuffer<float4> out(coords.size());
    int count = static_cast<int>(coords.size());
    EXPECT_EQ(launch("kernel_test_sample_float", dim3(1), dim3(count), texture, dimensions,
                     in.pointer(), out.pointer(), count),
              CUDA_SUCCESS);
    return out.read();
}

// Takes the same path as sample_float but returns unsigned integers, for textures whose integer
// channels are read without conversion. The same limits on the size of coords hold.
std::vector<uint4> sample_uint(cudaTextureObject_t texture, int dimensions,
                               const std::vector<float4>& coords) {
    DeviceBuffer<float4> in(coords);
    DeviceBuffer<uint4> out(coords.size());
    int count = static_cast<int>(coords.size());
    EXPECT_EQ(launch("kernel_test_sample_uint", dim3(1), dim3(count), texture, dimensions,
                     in.pointer(), out.pointer(), count),
              CUDA_SUCCESS);
    return out.read();
}

// One look-up and its result. With normalized set, x is a fraction of the width; without it, x
// counts texels. The text in what names the row when a check fails.
struct Case1D {
    const char* what;
    cudaTextureAddressMode address;
    cudaTextureFilterMode filter;
    bool normalized;
    float x;
    float expected;
};

// Four texels 10, 20, 30, 40; the border colour is -1.
TEST(Sampling, OneDimensionalFloatTable) {
    const std::vector<float> texels = {10, 20, 30, 40};
    // A height and depth of 0 make the array one-dimensional. The last argument is the size of one
    // texel in bytes.
    const TestArray array(cudaCreateChannelDesc(32, 0, 0, 0, cudaChannelFormatKindFloat), 4, 0, 0,
                          texels.data(), sizeof(float));
    // A normalised x is multiplied by the width, 4: 0.6 gives 2.4, so texel 2, which is 30.
    // Mirroring folds 1.6 back to 0.4, or 1.6 texels, which is 20. Linear filtering measures from
    // texel centres, so x = 0 lies halfway between texel 0 and its left neighbour: wrap blends 40
    // and 10 to 25, border blends -1 and 10 to 4.5. Wrap needs normalised coordinates, so 5.2 in
    // the last row clamps to 40 instead of wrapping to 20.
    const Case1D cases[] = {
        {"point inside", cudaAddressModeClamp, cudaFilterModePoint, true, 0.1f, 10},
        {"point third texel", cudaAddressModeClamp, cudaFilterModePoint, true, 0.6f, 30},
        {"point clamp left", cudaAddressModeClamp, cudaFilterModePoint, true, -0.3f, 10},
        {"point clamp right", cudaAddressModeClamp, cudaFilterModePoint, true, 1.3f, 40},
        {"point wrap right", cudaAddressModeWrap, cudaFilterModePoint, true, 1.1f, 10},
        {"point wrap left", cudaAddressModeWrap, cudaFilterModePoint, true, -0.1f, 40},
        {"point mirror right", cudaAddressModeMirror, cudaFilterModePoint, true, 1.1f, 40},
        {"point mirror further", cudaAddressModeMirror, cudaFilterModePoint, true, 1.6f, 20},
        {"point mirror left", cudaAddressModeMirror, cudaFilterModePoint, true, -0.1f, 10},
        {"point border right", cudaAddressModeBorder, cudaFilterModePoint, true, 1.1f, -1},
        {"point border left", cudaAddressModeBorder, cudaFilterModePoint, true, -0.1f, -1},
        {"linear between texels", cudaAddressModeClamp, cudaFilterModeLinear, true, 0.5f, 25},
        {"linear on a texel centre", cudaAddressModeClamp, cudaFilterModeLinear, true, 0.125f, 10},
        // x = 0.8 texels: 0.3 past the first centre, weight 77/256.
        {"linear 8-bit weight", cudaAddressModeClamp, cudaFilterModeLinear, true, 0.2f,
         10 + 10 * 77.0f / 256.0f},
        {"linear clamp left edge", cudaAddressModeClamp, cudaFilterModeLinear, true, 0.0f, 10},
        {"linear wrap left edge", cudaAddressModeWrap, cudaFilterModeLinear, true, 0.0f, 25},
        {"linear mirror left edge", cudaAddressModeMirror, cudaFilterModeLinear, true, 0.0f, 10},
        {"linear border left edge", cudaAddressModeBorder, cudaFilterModeLinear, true, 0.0f, 4.5f},
        {"linear clamp right edge", cudaAddressModeClamp, cudaFilterModeLinear, true, 1.0f, 40},
        {"linear wrap right edge", cudaAddressModeWrap, cudaFilterModeLinear, true, 1.0f, 25},
        {"unnormalised point", cudaAddressModeClamp, cudaFilterModePoint, false, 2.7f, 30},
        {"unnormalised linear", cudaAddressModeClamp, cudaFilterModeLinear, false, 2.0f, 25},
        {"unnormalised wrap clamps", cudaAddressModeWrap, cudaFilterModePoint, false, 5.2f, 40},
    };
    for (const Case1D& c : cases) {
        cudaTextureDesc desc = texture_desc(c.address, c.filter, c.normalized);
        // Setting the first channel is enough, as the array has one channel and only x is
        // compared.
        desc.borderColor[0] = -1;
        const Texture texture(array, desc);
        const std::vector<float4> result = sample_float(texture.object, 1, {{c.x, 0, 0, 0}});
        // The tolerance is a few units in the last place, tight enough to tell the rounded weight
        // (13.0078) from an exact 0.3 (13.0).
        EXPECT_FLOAT_EQ(result[0].x, c.expected) << c.what;
    }
}

// One 2D look-up with an address mode for each axis, so that a mix-up of the axes shows. x and y
// are fractions of the width and height, and expected is the first channel.
struct Case2D {
    const char* what;
    cudaTextureAddressMode address_x;
    cudaTextureAddressMode address_y;
    cudaTextureFilterMode filter;
    float x;
    float y;
    float expected;
};

// 2 x 2 texels: value = x + 10 y + 1.
TEST(Sampling, TwoDimensionalFloat4Table) {
    std::vector<float4> texels;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            const float v = static_cast<float>(x + 10 * y + 1);
            // The channels are different multiples of v, so swapped channels show up. The constant
            // 1 stays 1 only if the filter weights add up to 1.
            texels.push_back(float4{v, -v, 2 * v, 1});
        }
    }
    const TestArray array(cudaCreateChannelDesc(32, 32, 32, 32, cudaChannelFormatKindFloat), 2, 2,
                          0, texels.data(), sizeof(float4));
    // The texels are 1, 2 in the first row and 11, 12 in the second, and their mean is 6.5. Off
    // centre, 1.25 * 0.25 + 11.25 * 0.75 = 8.75. Wrapping x = 1.25 gives 0.25, column 0, while
    // clamping y gives row 1: 11. Mirroring x gives 0.75, column 1, while wrapping y gives row 0:
    // 2.
    const Case2D cases[] = {
        {"point", cudaAddressModeClamp, cudaAddressModeClamp, cudaFilterModePoint, 0.75f, 0.25f, 2},
        {"linear centre", cudaAddressModeClamp, cudaAddressModeClamp, cudaFilterModeLinear, 0.5f,
         0.5f, 6.5f},
        // weights 0.25 along x and 0.75 along y: 1.25 and 11.25 blended
        {"linear off centre", cudaAddressModeClamp, cudaAddressModeClamp, cudaFilterModeLinear,
         0.375f, 0.625f, 8.75f},
        {"wrap x, clamp y", cudaAddressModeWrap, cudaAddressModeClamp, cudaFilterModePoint, 1.25f,
         1.25f, 11},
        {"mirror x, wrap y", cudaAddressModeMirror, cudaAddressModeWrap, cudaFilterModePoint, 1.25f,
         1.25f, 2},
    };
    for (const Case2D& c : cases) {
        cudaTextureDesc desc = texture_desc(c.address_x, c.filter);
        // Replaces the mode of the y axis alone; it must be set before the texture is created from
        // desc.
        desc.addressMode[1] = c.address_y;
        const Texture texture(array, desc);
        // The element is copied out, because the returned vector is gone at the end of the
        // statement.
        const float4 r = sample_float(texture.object, 2, {{c.x, c.y, 0, 0}})[0];
        EXPECT_FLOAT_EQ(r.x, c.expected) << c.what;
        EXPECT_FLOAT_EQ(r.y, -c.expected) << c.what;
        EXPECT_FLOAT_EQ(r.z, 2 * c.expected) << c.what;
        EXPECT_FLOAT_EQ(r.w, 1) << c.what;
    }
}

// 2 x 2 x 2 texels: value = x + 10 y + 100 z + 1.
TEST(Sampling, ThreeDimensionalTable) {
    // x runs fastest, then y, then z, the order in which the array takes its texels: 1, 2, 11, 12,
    // 101, 102, 111, 112.
    std::vector<float> texels;
    for (int z = 0; z < 2; ++z) {
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 2; ++x) {
                texels.push_back(static_cast<float>(x + 10 * y + 100 * z + 1));
            }
        }
    }
    const TestArray array(cudaCreateChannelDesc(32, 0, 0, 0, cudaChannelFormatKindFloat), 2, 2, 2,
                          texels.data(), sizeof(float));
    const Texture linear(array, texture_desc(cudaAddressModeClamp, cudaFilterModeLinear));
    const Texture mirror(array, texture_desc(cudaAddressModeMirror, cudaFilterModePoint));
    // The centre is equally far from the eight texels, so the result is their mean: 452 / 8 =
    // 56.5.
    EXPECT_FLOAT_EQ(sample_float(linear.object, 3, {{0.5f, 0.5f, 0.5f, 0}})[0].x, 56.5f);
    // The first point falls in texel (1, 0, 1), which is 102. In the second, z = 1.25 mirrors to
    // 0.75, slice 1, giving 101; wrapping would give slice 0 and the value 1.
    const std::vector<float4> points =
        sample_float(mirror.object, 3, {{0.75f, 0.25f, 0.75f, 0}, {0.25f, 0.25f, 1.25f, 0}});
    EXPECT_FLOAT_EQ(points[0].x, 102);
    EXPECT_FLOAT_EQ(points[1].x, 101);
}

// Half storage: raw 16-bit float patterns in unsigned channels, read back unchanged.
TEST(Sampling, HalfBitsInUnsignedChannelsReadRaw) {
    const std::vector<std::uint16_t> texels = {0x3c00, 0x3e00, 0x4000, 0xbc00,   // 1, 1.5, 2, -1
                                               0x0000, 0x7bff, 0x3555, 0x8000};  // 0, max, 1/3, -0
    const TestArray array(cudaCreateChannelDesc(16, 16, 16, 16, cudaChannelFormatKindUnsigned), 2,
                          1, 0, texels.data(), 8);
    // Point filtering is required: a linear filter on integer channels read as elements is
    // refused.
    const Texture texture(array, texture_desc(cudaAddressModeMirror, cudaFilterModePoint));
    const std::vector<uint4> r =
        sample_uint(texture.object, 2, {{0.25f, 0.5f, 0, 0}, {0.75f, 0.5f, 0, 0}});
    EXPECT_EQ(r[0].x, 0x3c00u);
    EXPECT_EQ(r[0].y, 0x3e00u);
    EXPECT_EQ(r[0].z, 0x4000u);
    EXPECT_EQ(r[0].w, 0xbc00u);
    EXPECT_EQ(r[1].y, 0x7bffu);
    // Negative zero equals zero as a float, so comparing the bits is what shows that the sign
    // survived.
    EXPECT_EQ(r[1].w, 0x8000u);
}

// A 3D half-stored texture uploaded as it is from float4-sized host rows: 8 of every 16 bytes
// per texel are copied.
TEST(Sampling, HalfStorageIn3DFromWideHostRows) {
    const std::size_t width = 2, depth = 2;
    // The 0xffff filler marks the host bytes that must not reach the array.
    std::vector<std::uint16_t> host(width * 8 * depth, 0xffff);  // 16 bytes of host per texel
    for (std::size_t z = 0; z < depth; ++z) {
        for (std::size_t x = 0; x < width; ++x) {
            for (std::size_t c = 0; c < 4; ++c) {
                // The texels of a row are packed at its start: a row has 16 values, of which the
                // first 8 are two texels and the rest stay filler. The value spells its own
                // position, so z = 1, x = 1, c = 3 gives 0x1103.
                host[z * width * 8 + x * 4 + c] =
                    static_cast<std::uint16_t>(0x1000 * z + 0x100 * x + c);
            }
        }
    }
    const cudaChannelFormatDesc half4 =
        cudaCreateChannelDesc(16, 16, 16, 16, cudaChannelFormatKindUnsigned);
    cudaArray_t array = nullptr;
    ASSERT_EQ(
        cudaMalloc3DArray(&array, &half4, cudaExtent{width, 1, depth}, cudaArraySurfaceLoadStore),
        cudaSuccess);
    // Zeroed first, so the source and destination offsets that are not set below start at 0.
    cudaMemcpy3DParms copy{};
    // The pitch is the full host row, 32 bytes, and each slice has one row, so slice 1 starts at
    // value 16. A pitch of the packed 16 bytes would read filler as slice 1.
    copy.srcPtr = cudaPitchedPtr{host.data(), width * 16, width * 16, 1};
    copy.dstArray = array;
    // With an array in the copy the extent counts texels, not bytes, so 2 texels of 8 bytes are
    // taken from each row.
    copy.extent = cudaExtent{width, 1, depth};
    copy.kind = cudaMemcpyHostToDevice;
    ASSERT_EQ(cudaMemcpy3DAsync(&copy, nullptr), cudaSuccess);
    cudaResourceDesc resource{};
    resource.resType = cudaResourceTypeArray;
    resource.res.array.array = array;
    const cudaTextureDesc desc = texture_desc(cudaAddressModeMirror, cudaFilterModePoint);
    cudaTextureObject_t texture = 0;
    ASSERT_EQ(cudaCreateTextureObject(&texture, &resource, &desc, nullptr), cudaSuccess);
    // The points fall in texels (1, 0, 1) and (0, 0, 0), opposite ends of the upload.
    const std::vector<uint4> r =
        sample_uint(texture, 3, {{0.75f, 0.5f, 0.75f, 0}, {0.25f, 0.5f, 0.25f, 0}});
    EXPECT_EQ(r[0].x, 0x1100u);
    EXPECT_EQ(r[0].w, 0x1103u);
    EXPECT_EQ(r[1].y, 0x0001u);
    // The texture goes first, as it reads from the array.
    cudaDestroyTextureObject(texture);
    cudaFreeArray(array);
}

TEST(Sampling, HalfFloatChannelsFilterAsFloats) {
    const std::vector<std::uint16_t> texels = {0x3c00, 0x4200};  // 1 and 3
    const TestArray array(cudaCreateChannelDesc(16, 0, 0, 0, cudaChannelFormatKindFloat), 2, 0, 0,
                          texels.data(), 2);
    const Texture texture(array, texture_desc(cudaAddressModeClamp, cudaFilterModeLinear));
    // Halfway between the centres the weight is 0.5, so 1 and 3 give 2. Blending the stored bits
    // instead would give 0x3f00, which is 1.75, so the halves must be converted before filtering.
    EXPECT_FLOAT_EQ(sample_float(texture.object, 1, {{0.5f, 0, 0, 0}})[0].x, 2.0f);
}

TEST(Sampling, NormalisedFloatReadsOfIntegers) {
    // Two texels of four bytes. Dividing by 255 turns 51 into 0.2 and 255 into 1.
    const std::vector<std::uint8_t> bytes = {0, 51, 255, 128, 255, 0, 0, 0};
    const TestArray array(cudaCreateChannelDesc(8, 8, 8, 8, cudaChannelFormatKindUnsigned), 2, 0, 0,
                          bytes.data(), 4);
    const Texture point(array, texture_desc(cudaAddressModeClamp, cudaFilterModePoint, true,
                                            cudaReadModeNormalizedFloat));
    const float4 first = sample_float(point.object, 1, {{0.25f, 0, 0, 0}})[0];
    EXPECT_FLOAT_EQ(first.x, 0.0f);
    EXPECT_FLOAT_EQ(first.y, 0.2f);
    EXPECT_FLOAT_EQ(first.z, 1.0f);
    EXPECT_FLOAT_EQ(first.w, 128.0f / 255.0f);
    // Linear filtering is allowed on integer channels here because they are read as normalised
    // floats. The first channel blends 0 and 1 to 0.5.
    const Texture linear(array, texture_desc(cudaAddressModeClamp, cudaFilterModeLinear, true,
                                             cudaReadModeNormalizedFloat));
    EXPECT_FLOAT_EQ(sample_float(linear.object, 1, {{0.5f, 0, 0, 0}})[0].x, 0.5f);
    // Without a read mode the channels come back as the stored integers, so the same bytes now
    // read 51 and 128.
    const Texture element(array, texture_desc(cudaAddressModeClamp, cudaFilterModePoint));
    const uint4 raw = sample_uint(element.object, 1, {{0.25f, 0, 0, 0}})[0];
    EXPECT_EQ(raw.y, 51u);
    EXPECT_EQ(raw.w, 128u);
}

TEST(Sampling, SignedChannelsKeepTheirSign) {
    // Signed bytes are divided by 127 and held at -1, so -128, which would give about -1.008, and
    // -127 both read as -1.
    const std::vector<std::int8_t> bytes = {-128, -127, 64, 0};
    const TestArray array(cudaCreateChannelDesc(8, 8, 8, 8, cudaChannelFormatKindSigned), 1, 0, 0,
                          bytes.data(), 4);
    const Texture normalised(array, texture_desc(cudaAddressModeClamp, cudaFilterModePoint, true,
                                                 cudaReadModeNormalizedFloat));
    const float4 n = sample_float(normalised.object, 1, {{0.5f, 0, 0, 0}})[0];
    EXPECT_FLOAT_EQ(n.x, -1.0f);
    EXPECT_FLOAT_EQ(n.y, -1.0f);
    EXPECT_FLOAT_EQ(n.z, 64.0f / 127.0f);
    const Texture element(array, texture_desc(cudaAddressModeClamp, cudaFilterModePoint));
    // The signed results need an int4 buffer and a kernel of their own. If the sign were lost,
    // -128 would come back as 128.
    DeviceBuffer<int4> out(1);
    float x = 0.5f;
    ASSERT_EQ(
        launch("kernel_test_sample_char4", dim3(1), dim3(1), element.object, x, out.pointer()),
        CUDA_SUCCESS);
    const int4 v = out.read()[0];
    EXPECT_EQ(v.x, -128);
    EXPECT_EQ(v.y, -127);
    EXPECT_EQ(v.z, 64);
}

TEST(Sampling, SamplerSettingsTheDeviceRejects) {
    // Four bytes fill one texel of either array: four 8-bit channels or one 32-bit channel.
    const std::vector<std::uint8_t> bytes(4);
    const TestArray u8(cudaCreateChannelDesc(8, 8, 8, 8, cudaChannelFormatKindUnsigned), 1, 0, 0,
                       bytes.data(), 4);
    const TestArray u32(cudaCreateChannelDesc(32, 0, 0, 0, cudaChannelFormatKindUnsigned), 1, 0, 0,
                        bytes.data(), 4);
    const cudaResourceDesc u8_resource = u8.resource();
    const cudaResourceDesc u32_resource = u32.resource();
    cudaTextureObject_t texture = 0;
    const cudaTextureDesc linear_elements =
        texture_desc(cudaAddressModeClamp, cudaFilterModeLinear);
    // Integers read as elements cannot be blended, so this filter is refused when the texture is
    // created, not when it is sampled.
    EXPECT_EQ(cudaCreateTextureObject(&texture, &u8_resource, &linear_elements, nullptr),
              cudaErrorInvalidFilterSetting);
    const cudaTextureDesc normalised =
        texture_desc(cudaAddressModeClamp, cudaFilterModePoint, true, cudaReadModeNormalizedFloat);
    // The normalised read mode is refused for 32-bit channels; the 8-bit ones above accept it.
    EXPECT_EQ(cudaCreateTextureObject(&texture, &u32_resource, &normalised, nullptr),
              cudaErrorInvalidNormSetting);
    cudaResourceDesc linear_memory{};
    linear_memory.resType = cudaResourceTypeLinear;
    // The resource type alone decides this, as the rest of the description is left at zero.
    EXPECT_EQ(cudaCreateTextureObject(&texture, &linear_memory, &normalised, nullptr),
              cudaErrorNotSupported);
}

TEST(Sampling, DestroyedTextureReadsZero) {
    const std::vector<float> texels = {5};
    const TestArray array(cudaCreateChannelDesc(32, 0, 0, 0, cudaChannelFormatKindFloat), 1, 0, 0,
                          texels.data(), sizeof(float));
    const cudaResourceDesc resource = array.resource();
    const cudaTextureDesc desc = texture_desc(cudaAddressModeClamp, cudaFilterModePoint);
    cudaTextureObject_t texture = 0;
    ASSERT_EQ(cudaCreateTextureObject(&texture, &resource, &desc, nullptr), cudaSuccess);
    // Reading 5 first shows that the later 0 comes from destroying the texture and not from the
    // array, which stays alive.
    EXPECT_FLOAT_EQ(sample_float(texture, 1, {{0.5f, 0, 0, 0}})[0].x, 5.0f);
    ASSERT_EQ(cuTexObjectDestroy(texture), CUDA_SUCCESS);
    // The launch itself still succeeds, as sample_float checks; the stale handle just reads as 0.
    EXPECT_FLOAT_EQ(sample_float(texture, 1, {{0.5f, 0, 0, 0}})[0].x, 0.0f);
    // The runtime and driver calls share one handle, and destroying it a second time is an error.
    EXPECT_EQ(cuTexObjectDestroy(texture), CUDA_ERROR_INVALID_VALUE);
}

}  // namespace
