/*
 * Exercises texture creation, upload, read-back and release on two simulated devices, one of which
 * lacks half-float textures. A descriptor and optional host or device data go into
 * TextureHolder::Make, and the contents come back through get_contents or copy_to_device for
 * comparison with the source. Parameterised suites cover pixel formats, dimensions, byte lengths
 * and failing construction steps. Failure tests take a snapshot of live driver objects and of the
 * thread's context first, because a throwing construction must leave both unchanged.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cudacpu/testing.h"
#include "src/platforms/cuda/texture_holder.h"
#include "src/platforms/cuda/texture_records.h"
#include "tests/src/platforms/cuda/gpu_test_support.h"

namespace talvoren {
namespace {

using cudacpu::testing::Call;

// Sets the size, format and type and leaves the other descriptor fields, such as label and
// mem_flags, at their defaults.
TextureDesc desc_of(TextureDesc::PixelFormat format, TextureDesc::Type type, std::uint64_t width,
                    std::uint64_t height, std::uint64_t depth) {
    TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.depth = depth;
    desc.pixel_format = format;
    desc.type = type;
    return desc;
}

// Size of one RGBA pixel as the caller supplies and receives it, which can differ from the size on
// the device. Both float formats fall under the default of 16, since half-float textures also
// exchange 32-bit floats with the caller.
std::uint64_t host_bytes_per_pixel(TextureDesc::PixelFormat format) {
    switch (format) {
        case TextureDesc::rgba8_uint:
            return 4;
        case TextureDesc::rgba16_uint:
            return 8;
        default:
            return 16;
    }
}

// Texels that differ everywhere: floats beyond 0..1 and negative, integers over their range.
std::vector<std::uint8_t> pattern(TextureDesc::PixelFormat format, std::size_t pixels) {
    // Four channels per pixel, so i counts single channel values and not pixels.
    const std::size_t values = pixels * 4;
    std::vector<std::uint8_t> bytes(pixels * host_bytes_per_pixel(format));
    for (std::size_t i = 0; i < values; ++i) {
        switch (format) {
            case TextureDesc::rgba8_uint:
                // Wraps modulo 256: i = 0 gives 3 and i = 37 gives 262 - 256 = 6. As 7 is odd, 256
                // consecutive values are all different.
                bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
                break;
            case TextureDesc::rgba16_uint: {
                // Wraps modulo 65536, so i = 24 gives 65795 - 65536 = 259 and high as well as low
                // bytes vary.
                const auto value = static_cast<std::uint16_t>(i * 2741 + 11);
                // The vector holds plain bytes, so wider values are copied in with memcpy and not
                // written through a cast pointer.
                std::memcpy(bytes.data() + i * 2, &value, 2);
                break;
            }
            case TextureDesc::rgba32_uint: {
                // The cast keeps the low 32 bits of the product: i = 2 gives 5308871522 -
                // 4294967296 = 1013904226. The values thus spread over the full 32-bit range.
                const auto value = static_cast<std::uint32_t>(i * 2654435761u);
                std::memcpy(bytes.data() + i * 4, &value, 4);
                break;
            }
            default: {
                // Starts at -7.25 and crosses zero between i = 19 and i = 20, so even the smallest
                // case, 7 pixels with 28 values, holds both signs.
                const float value = static_cast<float>(i) * 0.3713f - 7.25f;
                std::memcpy(bytes.data() + i * 4, &value, 4);
                break;
            }
        }
    }
    return bytes;
}

// Round to nearest half keeps 11 significant bits: the error is at most 2^-11 relative.
void expect_within_half_precision(const std::vector<std::uint8_t>& expected,
                                  const std::vector<std::uint8_t>& actual) {
    // A failed ASSERT leaves this helper only; the calling test carries on after it.
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t i = 0; i < expected.size() / 4; ++i) {
        float want;
        float got;
        std::memcpy(&want, expected.data() + i * 4, 4);
        std::memcpy(&got, actual.data() + i * 4, 4);
        // The tolerance scales with the value: -7.25 may be off by 7.25 / 2048, about 0.0035. A
        // NaN read back fails, because no comparison with NaN holds.
        ASSERT_NEAR(got, want, std::fabs(want) * 0x1p-11f) << "value " << i;
    }
}

class TextureTest : public testing::Test {
  protected:
    void SetUp() override {
        cudacpu::testing::reset();
        test::use_test_devices();
    }
};

// One upload and read-back: the texture to make, the simulated device to make it on, and whether
// its texels are expected to be stored as halves. The name becomes the suffix of the test name, so
// it has to be unique within the suite.
struct RoundTripCase {
    const char* name;
    TextureDesc::PixelFormat format;
    TextureDesc::Type type;
    std::uint64_t width, height, depth;
    int device;
    // Expected storage, not a request. It holds for the half format in 2D and 3D on device 0; the
    // 1D case and device 1 keep 32-bit floats. It also selects the comparison: within rounding if
    // true, byte for byte if false.
    bool half_stored;
};

class TextureRoundTripTest : public TextureTest,
                             public testing::WithParamInterface<RoundTripCase> {};

TEST_P(TextureRoundTripTest, ReadsBackWhatWasUploaded) {
    const RoundTripCase& c = GetParam();
    const TextureDesc desc = desc_of(c.format, c.type, c.width, c.height, c.depth);
    const std::vector<std::uint8_t> data = pattern(c.format, c.width * c.height * c.depth);
    const Texture texture = TextureHolder::Make(test::test_stream(c.device), desc, data.data());

    EXPECT_EQ(texture->get_memory()->is_half(), c.half_stored);
    // The host length is that of the uploaded data even when the device stores halves at half the
    // size.
    EXPECT_EQ(texture->get_host_length(), data.size());
    std::vector<std::uint8_t> back;
    const Error error = texture->get_contents(back);
    ASSERT_FALSE(error) << error.message();
    if (c.half_stored) {
        expect_within_half_precision(data, back);
    } else {
        EXPECT_EQ(back, data);
    }
}

// Same cases as the host round trip, but both ends are device memory, so the texture is filled and
// emptied by device-side copies.
TEST_P(TextureRoundTripTest, ReadsBackWhatWasUploadedFromDeviceMemory) {
    const RoundTripCase& c = GetParam();
    const TextureDesc desc = desc_of(c.format, c.type, c.width, c.height, c.depth);
    const std::vector<std::uint8_t> data = pattern(c.format, c.width * c.height * c.depth);
    void* source = nullptr;
    void* target = nullptr;
    ASSERT_EQ(cudaMalloc(&source, data.size()), cudaSuccess);
    ASSERT_EQ(cudaMalloc(&target, data.size()), cudaSuccess);
    ASSERT_EQ(cudaMemcpy(source, data.data(), data.size(), cudaMemcpyHostToDevice), cudaSuccess);

    {
        // The last argument says that the source pointer is device memory; without it the pointer
        // would be taken as host data, as in the host round trip.
        const Texture texture =
            TextureHolder::Make(test::test_stream(c.device), desc, source, true);
        // No length is passed, so the room behind the target has to be determined from its
        // allocation.
        const Error error = texture->copy_to_device(target);
        ASSERT_FALSE(error) << error.message();
    }
    std::vector<std::uint8_t> back(data.size());
    // The texture is already gone at this point; the target belongs to the test and keeps the
    // copied texels.
    ASSERT_EQ(cudaMemcpy(back.data(), target, back.size(), cudaMemcpyDeviceToHost), cudaSuccess);
    if (c.half_stored) {
        expect_within_half_precision(data, back);
    } else {
        EXPECT_EQ(back, data);
    }
    cudaFree(source);
    cudaFree(target);
}

// The extents within a shape differ (5 x 3, 4 x 3 x 2), so mixing up width, height or depth
// changes the result. The half format appears on both devices to cover native storage and the
// fallback to 32-bit floats.
INSTANTIATE_TEST_SUITE_P(
    EveryFormatAndDimension, TextureRoundTripTest,
    testing::Values(
        RoundTripCase{"half_1d", TextureDesc::rgba16_float, TextureDesc::one_d, 7, 1, 1, 0, false},
        RoundTripCase{"half_2d", TextureDesc::rgba16_float, TextureDesc::two_d, 5, 3, 1, 0, true},
        RoundTripCase{"half_3d", TextureDesc::rgba16_float, TextureDesc::three_d, 4, 3, 2, 0, true},
        RoundTripCase{"half_2d_old_device", TextureDesc::rgba16_float, TextureDesc::two_d, 5, 3, 1,
                      1, false},
        RoundTripCase{"half_3d_old_device", TextureDesc::rgba16_float, TextureDesc::three_d, 4, 3,
                      2, 1, false},
        RoundTripCase{"float_1d", TextureDesc::rgba32_float, TextureDesc::one_d, 7, 1, 1, 0, false},
        RoundTripCase{"float_2d", TextureDesc::rgba32_float, TextureDesc::two_d, 5, 3, 1, 0, false},
        RoundTripCase{"float_3d", TextureDesc::rgba32_float, TextureDesc::three_d, 4, 3, 2, 0,
                      false},
        RoundTripCase{"uchar_1d", TextureDesc::rgba8_uint, TextureDesc::one_d, 7, 1, 1, 0, false},
        RoundTripCase{"uchar_2d", TextureDesc::rgba8_uint, TextureDesc::two_d, 5, 3, 1, 0, false},
        RoundTripCase{"uchar_3d", TextureDesc::rgba8_uint, TextureDesc::three_d, 4, 3, 2, 0, false},
        RoundTripCase{"ushort_1d", TextureDesc::rgba16_uint, TextureDesc::one_d, 7, 1, 1, 0, false},
        RoundTripCase{"ushort_2d", TextureDesc::rgba16_uint, TextureDesc::two_d, 5, 3, 1, 0, false},
        RoundTripCase{"ushort_3d", TextureDesc::rgba16_uint, TextureDesc::three_d, 4, 3, 2, 0,
                      false},
        RoundTripCase{"uint_1d", TextureDesc::rgba32_uint, TextureDesc::one_d, 7, 1, 1, 0, false},
        RoundTripCase{"uint_2d", TextureDesc::rgba32_uint, TextureDesc::two_d, 5, 3, 1, 0, false},
        RoundTripCase{"uint_3d", TextureDesc::rgba32_uint, TextureDesc::three_d, 4, 3, 2, 0,
                      false}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// A pixel format on a given device, with the number of bytes a 1920 x 1080 texture is expected to
// occupy there.
struct LengthCase {
    const char* name;
    TextureDesc::PixelFormat format;
    int device;
    std::uint64_t length;
};

class TextureLengthTest : public TextureTest, public testing::WithParamInterface<LengthCase> {};

TEST_P(TextureLengthTest, CountsTheBytesOnTheDevice) {
    const LengthCase& c = GetParam();
    // Made without data, as the length follows from the descriptor and the device alone.
    const Texture texture = TextureHolder::Make(
        test::test_stream(c.device), desc_of(c.format, TextureDesc::two_d, 1920, 1080, 1));
    EXPECT_EQ(texture->get_length(), c.length);
}

// 1920 x 1080 is 2073600 pixels: times 16 bytes gives 33177600, times 8 gives 16588800 and times 4
// gives 8294400. The half format takes 8 bytes per pixel on device 0 but 16 on device 1, which
// cannot store halves.
INSTANTIATE_TEST_SUITE_P(
    FullHd, TextureLengthTest,
    testing::Values(LengthCase{"float", TextureDesc::rgba32_float, 0, 33177600},
                    LengthCase{"half_stored", TextureDesc::rgba16_float, 0, 16588800},
                    LengthCase{"half_without_support", TextureDesc::rgba16_float, 1, 33177600},
                    LengthCase{"uchar", TextureDesc::rgba8_uint, 0, 8294400}),
    [](const testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.name); });

TEST_F(TextureTest, ReadsBackEverySliceOfA3DTexture) {
    const TextureDesc desc = desc_of(TextureDesc::rgba32_float, TextureDesc::three_d, 2, 2, 3);
    std::vector<float> data(2 * 2 * 3 * 4);
    for (std::size_t i = 0; i < data.size(); ++i) {
        // A slice has 2 x 2 pixels of 4 floats, so 16 values: i = 0 to 15 gives 1, 16 to 31 gives
        // 2 and 32 to 47 gives 3. A slice that is skipped or read twice then shows in the
        // comparison.
        data[i] = static_cast<float>(i / 16 + 1);  // the slice number plus one, per texel
    }
    const Texture texture = TextureHolder::Make(test::test_stream(), desc, data.data());
    // -1 does not occur in the data, so a value that was never written stands out.
    std::vector<float> back(data.size(), -1.0f);
    ASSERT_FALSE(texture->get_contents(back.data(), back.size() * sizeof(float)));
    EXPECT_EQ(back, data);
}

TEST_F(TextureTest, ShortBufferIsRefusedAndLeftUntouched) {
    const Texture texture = TextureHolder::Make(
        test::test_stream(), desc_of(TextureDesc::rgba32_float, TextureDesc::two_d, 4, 4, 1));
    // The texture takes 4 x 4 x 16 = 256 bytes and the buffer has 255. The fill byte reveals a
    // partial copy made before the refusal.
    std::vector<std::uint8_t> buffer(texture->get_length() - 1, 0xab);
    const Error error = texture->get_contents(buffer.data(), buffer.size());
    EXPECT_EQ(error.value(), 603);
    EXPECT_EQ(error.message(), "Texture length greater then buffer length");
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(buffer.size(), 0xab));
}

TEST_F(TextureTest, HalfStoredUploadKeepsFiniteValuesFinite) {
    // Past the half range a finite value is stored as the largest half of its sign; NaN and the
    // infinities stay.
    const std::vector<float> data = {70000.0f, -70000.0f, FLT_MAX, 65520.0f,
                                     INFINITY, -INFINITY, NAN,     65504.0f};
    // 65520 lies halfway between 65504, the largest half, and 65536. Plain rounding to nearest
    // even would turn it into infinity, so this entry tests the limit itself, while 65504 must
    // pass unchanged.
    const std::vector<float> stored = {65504.0f, -65504.0f, 65504.0f, 65504.0f,
                                       INFINITY, -INFINITY, NAN,      65504.0f};
    // 2 x 1 pixels with four channels each hold the eight values.
    const TextureDesc desc = desc_of(TextureDesc::rgba16_float, TextureDesc::two_d, 2, 1, 1);
    // Host and device uploads have to treat out-of-range values alike, so both are held to the
    // same expectations.
    for (const bool from_device : {false, true}) {
        void* device = nullptr;
        ASSERT_EQ(cudaMalloc(&device, data.size() * sizeof(float)), cudaSuccess);
        // Filled in both passes, although the host pass does not read it; this keeps the set-up
        // the same for the two.
        ASSERT_EQ(
            cudaMemcpy(device, data.data(), data.size() * sizeof(float), cudaMemcpyHostToDevice),
            cudaSuccess);
        const Texture texture = TextureHolder::Make(
            test::test_stream(), desc, from_device ? device : data.data(), from_device);
        // With 32-bit storage nothing would be limited, and the expected values below would not
        // apply.
        ASSERT_TRUE(texture->get_memory()->is_half());
        std::vector<float> back(data.size());
        ASSERT_FALSE(texture->get_contents(back.data(), back.size() * sizeof(float)));
        for (std::size_t i = 0; i < data.size(); ++i) {
            // NaN is unequal to itself, so it needs a check of its own instead of EXPECT_EQ.
            if (std::isnan(stored[i])) {
                EXPECT_TRUE(std::isnan(back[i])) << from_device << " " << i;
            } else {
                EXPECT_EQ(back[i], stored[i]) << from_device << " " << i;
            }
        }
        cudaFree(device);
    }
}

TEST_F(TextureTest, HalfStoredReadBackNeedsRoomForFloats) {
    // Halves are read back as 32-bit floats, so a buffer of the device length is too short.
    const Texture texture = TextureHolder::Make(
        test::test_stream(), desc_of(TextureDesc::rgba16_float, TextureDesc::two_d, 4, 4, 1));
    ASSERT_TRUE(texture->get_memory()->is_half());
    // The device length is 4 x 4 x 8 = 128 bytes, while reading back needs 4 x 4 x 16 = 256.
    std::vector<std::uint8_t> buffer(texture->get_length(), 0xab);
    EXPECT_EQ(texture->get_contents(buffer.data(), buffer.size()).value(), 603);
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(buffer.size(), 0xab));
    EXPECT_EQ(texture->get_host_length(), 4u * 4u * 16u);
}

TEST_F(TextureTest, DeviceCopyIsRefusedWithoutRoomInTheAllocation) {
    const Texture texture = TextureHolder::Make(
        test::test_stream(), desc_of(TextureDesc::rgba32_float, TextureDesc::two_d, 4, 4, 1));
    // A null target is reported with a message of its own, before any question of size arises.
    const Error undefined = texture->copy_to_device(nullptr);
    EXPECT_EQ(undefined.value(), 603);
    EXPECT_EQ(undefined.message(), "Target buffer undefined");

    void* target = nullptr;
    ASSERT_EQ(cudaMalloc(&target, texture->get_host_length()), cudaSuccess);
    // Starting one byte in, the allocation is one byte short.
    const Error short_target = texture->copy_to_device(static_cast<char*>(target) + 1);
    EXPECT_EQ(short_target.value(), 603);
    // The same allocation is accepted from its start, where all 256 bytes are available, so the
    // refusal above was due to the missing byte alone.
    EXPECT_FALSE(texture->copy_to_device(target));
    cudaFree(target);
}

TEST_F(TextureTest, UnnamedTypeMakesA2DTextureAndIgnoresTheData) {
    TextureDesc desc = desc_of(TextureDesc::rgba32_float, TextureDesc::two_d, 3, 2, 1);
    // A value outside the named types: the texture becomes 2D, and the data pointer is accepted
    // but not uploaded.
    desc.type = static_cast<TextureDesc::Type>(5);
    const std::vector<float> data(3 * 2 * 4, 1.0f);
    // The copy count is taken after the set-up, so that an equal count afterwards proves that no
    // upload took place.
    const std::uint64_t copies = cudacpu::testing::call_count(Call::memcpy);
    const Texture texture = TextureHolder::Make(test::test_stream(), desc, data.data());
    EXPECT_EQ(texture->get_memory()->get_type(), TextureDesc::two_d);
    EXPECT_EQ(cudacpu::testing::call_count(Call::memcpy), copies);
}

TEST_F(TextureTest, DescriptorsDifferingOnlyInLabelAreEqual) {
    TextureDesc a = desc_of(TextureDesc::rgba16_float, TextureDesc::two_d, 8, 8, 1);
    TextureDesc b = a;
    // The label does not take part in the comparison, while mem_flags does, as the second half
    // shows.
    b.label = "working image";
    EXPECT_TRUE(a == b);
    b.mem_flags = 8;
    EXPECT_TRUE(a != b);
}

TEST_F(TextureTest, OutOfMemoryNamesTheDeviceAndItsMemory) {
    constexpr std::size_t budget = std::size_t{24} << 20;  // a 1920 x 1080 float texture is 31.6 MB
    cudacpu::testing::set_memory_budget(budget);
    // Memory may already be in use on the device, so the free amount in the message is worked out
    // from this value and not assumed to be the whole budget.
    const std::size_t in_use = cudacpu::testing::memory_in_use(0);
    // Keeps the unsigned subtraction budget - in_use below from wrapping round.
    ASSERT_LT(in_use, budget);
    try {
        TextureHolder::Make(test::test_stream(),
                            desc_of(TextureDesc::rgba32_float, TextureDesc::two_d, 1920, 1080, 1));
        FAIL() << "no exception";
    } catch (const texture::memory_exception& error) {
        const std::string text = error.what();
        // rfind with position 0 can match only at the start of the text, so a result of 0 means
        // that the text begins with this prefix.
        EXPECT_EQ(text.rfind("GPU runtime error: texture: 1920x1080 type: 0 CUDA error at ", 0), 0u)
            << text;
        // The beginning and the end of the message are compared separately; the error location
        // between them is left open. The shift rounds down to whole MB, so a single byte in use
        // already turns 24 MB free into 23.
        const std::string tail =
            "\n. \r\ncudacpu CPU device has total dedicated memory 24 MB and " +
            std::to_string((budget - in_use) >> 20) +
            " MB is free. \r\nPlease lower Project resolution, turn on Proxy "
            "Mode or upgrade your hardware";
        // With a shorter text the subtraction below would wrap and substr would throw, hiding the
        // real message.
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    }
}

TEST_F(TextureTest, UnsupportedPixelFormatIsRefused) {
    TextureDesc desc = desc_of(TextureDesc::rgba32_float, TextureDesc::two_d, 2, 2, 1);
    // A value outside the named formats has to be refused with the same exception type as a failed
    // allocation.
    desc.pixel_format = static_cast<TextureDesc::PixelFormat>(7);
    EXPECT_THROW(TextureHolder::Make(test::test_stream(), desc), texture::memory_exception);
}

// Each failing step of construction: the exception is the memory exception, nothing is left
// allocated and the thread's current context is as before.
class TextureFailureTest : public TextureTest, public testing::WithParamInterface<Call> {};

// Runs once per driver call in the parameter list. Whatever was created before the failing call
// has to be released during construction, since the caller gets no holder that could do it.
TEST_P(TextureFailureTest, LeavesNothingBehind) {
    // Made before the snapshots, because the first use of test_stream creates a context and a
    // stream.
    const void* stream = test::test_stream();
    const CUcontext before = test::current_context();
    const cudacpu::testing::LiveObjects live = cudacpu::testing::live_objects();
    const std::vector<float> data(4 * 4 * 4, 0.5f);
    // Armed directly before construction, so that no set-up call uses up the failure.
    cudacpu::testing::fail_next(GetParam());
    EXPECT_THROW(
        TextureHolder::Make(stream, desc_of(TextureDesc::rgba32_float, TextureDesc::two_d, 4, 4, 1),
                            data.data()),
        texture::memory_exception);
    EXPECT_EQ(test::current_context(), before);
    const cudacpu::testing::LiveObjects after = cudacpu::testing::live_objects();
    EXPECT_EQ(after.arrays, live.arrays);
    EXPECT_EQ(after.textures, live.textures);
    EXPECT_EQ(after.surfaces, live.surfaces);
}

// The memcpy case is reached because the test passes host data; without data there would be no
// upload to fail.
INSTANTIATE_TEST_SUITE_P(EveryStep, TextureFailureTest,
                         testing::Values(Call::malloc_array, Call::create_surface_object,
                                         Call::create_texture_object, Call::memcpy));

TEST_F(TextureTest, RuntimeErrorOfTheContextArrivesAsMemoryException) {
    // A stream the device record cache has not met yet, whose context cannot be read.
    cudaStream_t stream = nullptr;
    // A stream from test_stream() may already have a device record, in which case its context
    // would not be queried again and the armed failure would not be met.
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    cudacpu::testing::fail_next(Call::stream_get_ctx);
    try {
        TextureHolder::Make(stream,
                            desc_of(TextureDesc::rgba32_float, TextureDesc::two_d, 2, 2, 1));
        FAIL() << "no exception";
    } catch (const texture::memory_exception& error) {
        // The text of the failing call must survive in the message, which shows that the runtime
        // error was carried over into the memory exception and not replaced.
        EXPECT_NE(std::string(error.what())
                      .find("; : cuStreamGetCtx(get_cu_command_queue(), &device_ref_.context)"),
                  std::string::npos)
            << error.what();
    }
}

TEST_F(TextureTest, ReleasesEverythingItMade) {
    const cudacpu::testing::LiveObjects live = cudacpu::testing::live_objects();
    {
        const Texture texture = TextureHolder::Make(
            test::test_stream(), desc_of(TextureDesc::rgba16_float, TextureDesc::three_d, 4, 4, 4));
        // The texture takes exactly one array while it lives. This also proves that the counter
        // reacts, so the equal counts after the scope mean a release.
        EXPECT_EQ(cudacpu::testing::live_objects().arrays, live.arrays + 1);
    }
    const cudacpu::testing::LiveObjects after = cudacpu::testing::live_objects();
    // The holder has gone out of scope, so the array and any texture or surface object made with
    // it must be released.
    EXPECT_EQ(after.arrays, live.arrays);
    EXPECT_EQ(after.textures, live.textures);
    EXPECT_EQ(after.surfaces, live.surfaces);
}

}  // namespace
}  // namespace talvoren
