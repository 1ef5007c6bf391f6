/*
 * Tests Context, the device record cache behind it, ContextGuard and make_texture against the
 * cudacpu runtime. That runtime counts calls and can make a chosen call fail, which is how the
 * tests see whether a stream was looked up again and what a failed lookup leaves behind. Counts
 * are compared with a value read just before the step under test, so earlier calls do not matter.
 * The current CUDA context is read before and after wherever a push must be undone.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "cudacpu/testing.h"
#include "src/platforms/cuda/context.h"
#include "src/platforms/cuda/texture_holder.h"
#include "src/platforms/cuda/texture_records.h"
#include "tests/src/platforms/cuda/gpu_test_support.h"

namespace talvoren::cuda {
namespace {

using cudacpu::testing::Call;

class ContextTest : public testing::Test {
  protected:
    void SetUp() override {
        cudacpu::testing::reset();
        test::use_test_devices();
    }

    // A stream the device record cache has not met.
    static const void* fresh_stream() {
        cudaStream_t stream = nullptr;
        cudaStreamCreate(&stream);
        return stream;
    }
};

TEST_F(ContextTest, QueriesTheDeviceOncePerStream) {
    const void* stream = fresh_stream();
    const std::uint64_t queries = cudacpu::testing::call_count(Call::stream_get_ctx);
    // The first construction looks the stream up and the second finds its record, so two contexts
    // cost one query.
    const Context first(stream);
    const Context second(stream);
    EXPECT_EQ(cudacpu::testing::call_count(Call::stream_get_ctx), queries + 1);
    EXPECT_EQ(first.get_command_context(), second.get_command_context());
    EXPECT_EQ(first.get_max_threads_per_block(), 1024);
}

TEST_F(ContextTest, TwoStreamsOfOneDeviceGetEqualRecords) {
    const void* a = fresh_stream();
    const void* b = fresh_stream();
    const std::uint64_t queries = cudacpu::testing::call_count(Call::stream_get_ctx);
    const Context first(a);
    const Context second(b);
    // Records are kept by stream and not by device: a second stream costs its own query even
    // though the device is the same.
    EXPECT_EQ(cudacpu::testing::call_count(Call::stream_get_ctx), queries + 2);
    EXPECT_EQ(first.get_device_id(), second.get_device_id());
    EXPECT_EQ(first.is_half_float(), second.is_half_float());
}

TEST_F(ContextTest, HalfFloatFollowsTheComputeCapability) {
    EXPECT_TRUE(Context(test::test_stream(0)).is_half_float());   // 7.5
    EXPECT_FALSE(Context(test::test_stream(1)).is_half_float());  // 3.5
}

TEST_F(ContextTest, TextureLimitsComeFromTheDevice) {
    const Context context(test::test_stream());
    // The index is the number of dimensions less one. Axes a texture of that kind does not have
    // report 1, and an index past 2 reports 1 on all three axes.
    const TextureLimit one = context.get_texture_limit(0);
    EXPECT_EQ(one.width, 131072u);
    EXPECT_EQ(one.height, 1u);
    const TextureLimit two = context.get_texture_limit(1);
    EXPECT_EQ(two.height, 65536u);
    EXPECT_EQ(two.depth, 1u);
    EXPECT_EQ(context.get_texture_limit(2).depth, 16384u);
    const TextureLimit other = context.get_texture_limit(3);
    EXPECT_EQ(other.width, 1u);
    EXPECT_EQ(other.height, 1u);
    EXPECT_EQ(other.depth, 1u);
}

TEST_F(ContextTest, FailedQueryThrowsTheCudaTextAndCachesNothing) {
    const void* stream = fresh_stream();
    cudacpu::testing::fail_next(Call::stream_get_ctx, 1, CUDA_ERROR_INVALID_HANDLE);
    try {
        const Context context(stream);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        const std::string text = error.what();
        // rfind with position 0 matches only at the start. The text between this prefix and the
        // tail is not compared.
        EXPECT_EQ(text.rfind("CUDA error at context.cpp:", 0), 0u) << text;
        const std::string tail =
            " 400(cudaErrorInvalidResourceHandle), kernel: ; : "
            "cuStreamGetCtx(get_cu_command_queue(), "
            "&device_ref_.context)";
        // Without this check a shorter text would make the unsigned subtraction wrap, and substr
        // would throw.
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    }
    // Read after the failure, so the one further query shows that the failed attempt left no
    // record for the stream.
    const std::uint64_t queries = cudacpu::testing::call_count(Call::stream_get_ctx);
    const Context context(stream);
    EXPECT_EQ(cudacpu::testing::call_count(Call::stream_get_ctx), queries + 1);
}

TEST_F(ContextTest, FailedQueryLeavesTheContextStackAsItWas) {
    const void* stream = fresh_stream();
    const CUcontext before = test::current_context();
    // cuCtxGetDevice answers for the current context, so the stream's context has to be current by
    // then. Failing here tests that it is taken off again.
    cudacpu::testing::fail_next(Call::ctx_get_device);
    // Braces are needed: Context(stream) as a statement would declare a variable named stream.
    EXPECT_THROW(Context{stream}, std::runtime_error);
    EXPECT_EQ(test::current_context(), before);
}

TEST_F(ContextTest, GuardPopsOnTheWayOut) {
    const Context context(test::test_stream());
    const CUcontext before = test::current_context();
    try {
        ContextGuard guard(context);
        EXPECT_EQ(test::current_context(), context.get_command_context());
        // Unwinding destroys the guard before the handler is entered, so the pop has happened by
        // the time the context is compared.
        throw std::runtime_error("leaving");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(test::current_context(), before);
}

struct MakeTextureCase {
    std::uint64_t width, height, depth;
    TextureDesc::Type type;
};

// Takes WithParamInterface because ContextTest already derives from testing::Test; TestWithParam
// would bring in a second Test base.
class MakeTextureTest : public ContextTest, public testing::WithParamInterface<MakeTextureCase> {};

TEST_P(MakeTextureTest, PicksTheDimensionalityFromTheExtent) {
    const MakeTextureCase& c = GetParam();
    const Texture texture = Context(test::test_stream()).make_texture(c.width, c.height, c.depth);
    EXPECT_EQ(texture->get_type(), c.type);
    EXPECT_EQ(texture->get_memory()->get_type(), c.type);
    EXPECT_EQ(texture->get_pixel_format(), TextureDesc::rgba32_float);
    EXPECT_EQ(texture->get_channels(), 4u);
}

// Depth is decided first: 16 x 1 x 4 is three-dimensional although its height is 1. Height matters
// only when depth is 1.
INSTANTIATE_TEST_SUITE_P(Extents, MakeTextureTest,
                         testing::Values(MakeTextureCase{16, 1, 1, TextureDesc::one_d},
                                         MakeTextureCase{16, 8, 1, TextureDesc::two_d},
                                         MakeTextureCase{16, 8, 2, TextureDesc::three_d},
                                         MakeTextureCase{16, 1, 4, TextureDesc::three_d}));

}  // namespace
}  // namespace talvoren::cuda
