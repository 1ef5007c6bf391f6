// Devices, contexts per thread, streams, events, error names and the object counters.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>

#include "tests/cudacpu/test_support.h"

namespace {

using cudacpu::testing::Call;

// Device settings, injected failures and call counts are global to the process, so they are reset
// on both sides of each test. The NaN fill is switched on after the reset, which would otherwise
// leave it off.
class Runtime : public ::testing::Test {
  protected:
    void SetUp() override {
        cudacpu::testing::reset();
        cudacpu::testing::set_nan_fill(true);
    }
    void TearDown() override { cudacpu::testing::reset(); }
};

TEST_F(Runtime, DefaultDeviceProperties) {
    int count = 0;
    ASSERT_EQ(cudaGetDeviceCount(&count), cudaSuccess);
    EXPECT_EQ(count, 1);
    cudaDeviceProp p{};
    ASSERT_EQ(cudaGetDeviceProperties(&p, 0), cudaSuccess);
    // The version is folded into one number, so 7.5 reads as 75 and any later one passes.
    EXPECT_GE(p.major * 10 + p.minor, 75);
    EXPECT_EQ(p.maxBlocksPerMultiProcessor, 16);
    EXPECT_EQ(p.maxThreadsPerBlock, 1024);
    EXPECT_GT(p.maxTexture2D[0], 0);
    // Device indices start at 0, so with one device index 1 is already out of range.
    EXPECT_EQ(cudaGetDeviceProperties(&p, 1), cudaErrorInvalidDevice);
}

// Starts from the default properties and changes a few, which keeps the remaining fields filled
// in. The count is raised before device 1 is given its properties.
TEST_F(Runtime, DeviceSettingsOverride) {
    cudaDeviceProp p = cudacpu::testing::default_device_properties();
    p.major = 3;
    p.minor = 5;
    p.multiProcessorCount = 40;
    std::strcpy(p.name, "second");
    cudacpu::testing::set_device_count(2);
    cudacpu::testing::set_device_properties(1, p);
    cudaDeviceProp read{};
    ASSERT_EQ(cudaGetDeviceProperties(&read, 1), cudaSuccess);
    EXPECT_EQ(read.major, 3);
    EXPECT_EQ(read.multiProcessorCount, 40);
    EXPECT_STREQ(read.name, "second");
    cudacpu::testing::set_device_count(0);
    // Starting from -1 shows that the call writes 0 even though it returns an error.
    int count = -1;
    EXPECT_EQ(cudaGetDeviceCount(&count), cudaErrorNoDevice);
    EXPECT_EQ(count, 0);
}

// A context is a handle shared by the process, but the stack that makes it current belongs to a
// thread. The second thread therefore begins with nothing current, although the first still has
// the context on its stack, and can push and pop the same handle without disturbing the first.
TEST_F(Runtime, ContextStackIsPerThread) {
    CUcontext context = nullptr;
    ASSERT_EQ(cuCtxCreate(&context, nullptr, 0, 0), CUDA_SUCCESS);
    CUcontext current = nullptr;
    ASSERT_EQ(cuCtxGetCurrent(&current), CUDA_SUCCESS);
    EXPECT_EQ(current, context);  // creating pushes
    std::thread other([context] {
        CUdevice device = -1;
        EXPECT_EQ(cuCtxGetDevice(&device), CUDA_ERROR_INVALID_CONTEXT);
        EXPECT_EQ(cuCtxPopCurrent(nullptr), CUDA_ERROR_INVALID_CONTEXT);
        ASSERT_EQ(cuCtxPushCurrent(context), CUDA_SUCCESS);
        EXPECT_EQ(cuCtxGetDevice(&device), CUDA_SUCCESS);
        EXPECT_EQ(device, 0);
        CUcontext popped = nullptr;
        ASSERT_EQ(cuCtxPopCurrent(&popped), CUDA_SUCCESS);
        EXPECT_EQ(popped, context);
    });
    // Joined before the pop below, so the context is still current here during all of the other
    // thread's calls.
    other.join();
    CUcontext popped = nullptr;
    ASSERT_EQ(cuCtxPopCurrent(&popped), CUDA_SUCCESS);
    EXPECT_EQ(popped, context);
    ASSERT_EQ(cuCtxDestroy(context), CUDA_SUCCESS);
    // The handle is dead after the destroy: both pushing it and destroying it again are refused
    // with an error.
    EXPECT_EQ(cuCtxPushCurrent(context), CUDA_ERROR_INVALID_CONTEXT);
    EXPECT_EQ(cuCtxDestroy(context), CUDA_ERROR_INVALID_CONTEXT);
}

// With two devices the valid ordinals are 0 and 1, so the context reports device 1 and a create on
// 2 is refused.
TEST_F(Runtime, ContextOnSecondDevice) {
    cudacpu::testing::set_device_count(2);
    CUcontext context = nullptr;
    ASSERT_EQ(cuCtxCreate(&context, nullptr, 0, 1), CUDA_SUCCESS);
    CUdevice device = -1;
    ASSERT_EQ(cuCtxGetDevice(&device), CUDA_SUCCESS);
    EXPECT_EQ(device, 1);
    EXPECT_EQ(cuCtxCreate(&context, nullptr, 0, 2), CUDA_ERROR_INVALID_DEVICE);
    cuCtxDestroy(context);
}

TEST_F(Runtime, StreamsBelongToTheirContext) {
    CUcontext context = nullptr;
    ASSERT_EQ(cuCtxCreate(&context, nullptr, 0, 0), CUDA_SUCCESS);
    cudaStream_t stream = nullptr;
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    // Popped first, so that the owner found next must come from the stream itself and not from
    // whatever context is current.
    ASSERT_EQ(cuCtxPopCurrent(nullptr), CUDA_SUCCESS);
    CUcontext owner = nullptr;
    ASSERT_EQ(cuStreamGetCtx(stream, &owner), CUDA_SUCCESS);
    EXPECT_EQ(owner, context);
    // Taken just before the destroy, so the drop by one is due to the context taking its stream
    // along. The stream is never destroyed by itself, and its handle is invalid afterwards.
    const std::size_t streams = cudacpu::testing::live_objects().streams;
    ASSERT_EQ(cuCtxDestroy(context), CUDA_SUCCESS);
    EXPECT_EQ(cudacpu::testing::live_objects().streams, streams - 1);
    EXPECT_EQ(cuStreamGetCtx(stream, &owner), CUDA_ERROR_INVALID_HANDLE);
}

// Runs on a new thread because that has no current context yet; cudaMalloc is what makes the
// primary one current. A null stream stands for the default stream and so yields that context. It
// belongs to the runtime, which is why cuCtxDestroy refuses it.
TEST_F(Runtime, RuntimeCallsMakeThePrimaryContextCurrent) {
    std::thread fresh([] {
        void* block = nullptr;
        ASSERT_EQ(cudaMalloc(&block, 8), cudaSuccess);
        CUdevice device = -1;
        EXPECT_EQ(cuCtxGetDevice(&device), CUDA_SUCCESS);
        EXPECT_EQ(device, 0);
        CUcontext primary = nullptr;
        ASSERT_EQ(cuStreamGetCtx(nullptr, &primary), CUDA_SUCCESS);
        EXPECT_NE(primary, nullptr);
        EXPECT_EQ(cuCtxDestroy(primary), CUDA_ERROR_INVALID_CONTEXT);
        cudaFree(block);
    });
    fresh.join();
}

// Each stream is destroyed before the next is created, the pattern in which a recycled address
// would come up again. Inserting into the set fails on a repeat. Because handles stay unique,
// using an old one gives an error and cannot hit a newer stream by mistake.
TEST_F(Runtime, HandlesAreNeverReused) {
    std::set<cudaStream_t> seen;
    for (int i = 0; i < 20; ++i) {
        cudaStream_t stream = nullptr;
        ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
        EXPECT_TRUE(seen.insert(stream).second);
        ASSERT_EQ(cuStreamDestroy(stream), CUDA_SUCCESS);
    }
    EXPECT_EQ(cudaStreamDestroy(*seen.begin()), cudaErrorInvalidResourceHandle);
}

TEST_F(Runtime, EventsOnStreams) {
    cudaEvent_t start = nullptr;
    cudaEvent_t stop = nullptr;
    ASSERT_EQ(cudaEventCreate(&start), cudaSuccess);
    ASSERT_EQ(cudaEventCreate(&stop), cudaSuccess);
    float ms = -1;
    // Neither event has been recorded yet, so there is no time to measure; the same call succeeds
    // once both are recorded.
    EXPECT_EQ(cudaEventElapsedTime(&ms, start, stop), cudaErrorInvalidResourceHandle);
    ASSERT_EQ(cudaEventRecord(start, nullptr), cudaSuccess);
    ASSERT_EQ(cudaEventRecord(stop, nullptr), cudaSuccess);
    ASSERT_EQ(cudaEventSynchronize(stop), cudaSuccess);
    ASSERT_EQ(cudaEventElapsedTime(&ms, start, stop), cudaSuccess);
    // Zero is allowed, since the two records follow each other directly and may get the same time.
    EXPECT_GE(ms, 0.0f);
    ASSERT_EQ(cudaEventDestroy(start), cudaSuccess);
    EXPECT_EQ(cudaEventSynchronize(start), cudaErrorInvalidResourceHandle);
    cudaEventDestroy(stop);
}

// Compares with a baseline rather than with absolute counts, so objects that exist already do not
// matter. One object of each kind must raise its own counter by exactly one, and destroying it
// must bring the counter back.
TEST_F(Runtime, LiveObjectCounters) {
    const cudacpu::testing::LiveObjects before = cudacpu::testing::live_objects();
    cudaStream_t stream = nullptr;
    cudaEvent_t event = nullptr;
    void* block = nullptr;
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    ASSERT_EQ(cudaEventCreate(&event), cudaSuccess);
    ASSERT_EQ(cudaMalloc(&block, 16), cudaSuccess);
    {
        // The inner scope ends the array's life before the final count is read. The texture and
        // the surface refer to the array, so they are destroyed inside the scope, ahead of it.
        const talvoren::test::TestArray array(
            cudaCreateChannelDesc(32, 32, 32, 32, cudaChannelFormatKindFloat), 4, 4, 0, nullptr, 0);
        const cudaResourceDesc resource = array.resource();
        const cudaTextureDesc desc =
            talvoren::test::texture_desc(cudaAddressModeClamp, cudaFilterModePoint);
        cudaTextureObject_t texture = 0;
        cudaSurfaceObject_t surface = 0;
        ASSERT_EQ(cudaCreateTextureObject(&texture, &resource, &desc, nullptr), cudaSuccess);
        ASSERT_EQ(cudaCreateSurfaceObject(&surface, &resource), cudaSuccess);
        const cudacpu::testing::LiveObjects during = cudacpu::testing::live_objects();
        EXPECT_EQ(during.streams, before.streams + 1);
        EXPECT_EQ(during.events, before.events + 1);
        EXPECT_EQ(during.allocations, before.allocations + 1);
        EXPECT_EQ(during.arrays, before.arrays + 1);
        EXPECT_EQ(during.textures, before.textures + 1);
        EXPECT_EQ(during.surfaces, before.surfaces + 1);
        cuTexObjectDestroy(texture);
        cuSurfObjectDestroy(surface);
    }
    cudaStreamDestroy(stream);
    cudaEventDestroy(event);
    cudaFree(block);
    const cudacpu::testing::LiveObjects after = cudacpu::testing::live_objects();
    EXPECT_EQ(after.streams, before.streams);
    EXPECT_EQ(after.events, before.events);
    EXPECT_EQ(after.allocations, before.allocations);
    EXPECT_EQ(after.arrays, before.arrays);
    EXPECT_EQ(after.textures, before.textures);
    EXPECT_EQ(after.surfaces, before.surfaces);
}

TEST_F(Runtime, InjectedDriverFailuresAndCounts) {
    CUcontext context = nullptr;
    ASSERT_EQ(cuCtxCreate(&context, nullptr, 0, 0), CUDA_SUCCESS);
    // Without further arguments one call fails, here with CUDA_ERROR_INVALID_CONTEXT, and the next
    // works again. The later use passes the number of failures and the error to return.
    cudacpu::testing::fail_next(Call::ctx_push_current);
    EXPECT_EQ(cuCtxPushCurrent(context), CUDA_ERROR_INVALID_CONTEXT);
    EXPECT_EQ(cuCtxPushCurrent(context), CUDA_SUCCESS);
    cudacpu::testing::fail_next(Call::stream_get_ctx, 1, CUDA_ERROR_NOT_SUPPORTED);
    CUcontext owner = nullptr;
    EXPECT_EQ(cuStreamGetCtx(nullptr, &owner), CUDA_ERROR_NOT_SUPPORTED);
    // Failed calls count too: one refused push and one good one make 2. The push that cuCtxCreate
    // does by itself is not included.
    EXPECT_EQ(cudacpu::testing::call_count(Call::ctx_push_current), 2u);
    EXPECT_EQ(cudacpu::testing::call_count(Call::stream_get_ctx), 1u);
    // Two pops match the two entries on the stack, one from the create and one from the push that
    // succeeded; the refused push added none.
    cuCtxPopCurrent(nullptr);
    cuCtxPopCurrent(nullptr);
    cuCtxDestroy(context);
}

TEST_F(Runtime, ErrorNamesAndDescriptions) {
    EXPECT_STREQ(cudaGetErrorName(cudaErrorMemoryAllocation), "cudaErrorMemoryAllocation");
    EXPECT_STREQ(cudaGetErrorString(cudaErrorMemoryAllocation), "out of memory");
    EXPECT_STREQ(cudaGetErrorName(cudaSuccess), "cudaSuccess");
    // The runtime call answers an unknown code with a fixed text, whereas the driver call below
    // returns an error.
    EXPECT_STREQ(cudaGetErrorName(static_cast<cudaError_t>(12345)), "unrecognized error code");
    const char* text = nullptr;
    ASSERT_EQ(cuGetErrorName(CUDA_ERROR_NOT_FOUND, &text), CUDA_SUCCESS);
    EXPECT_STREQ(text, "CUDA_ERROR_NOT_FOUND");
    ASSERT_EQ(cuGetErrorString(CUDA_ERROR_ILLEGAL_ADDRESS, &text), CUDA_SUCCESS);
    EXPECT_STREQ(text, "an illegal memory access was encountered");
    EXPECT_EQ(cuGetErrorName(static_cast<CUresult>(12345), &text), CUDA_ERROR_INVALID_VALUE);
    // `text` still pointed at the previous message, so null here shows that the failing call
    // cleared it.
    EXPECT_EQ(text, nullptr);
}

}  // namespace
