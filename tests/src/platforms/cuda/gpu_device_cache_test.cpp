/*
 * Runs the device cache against simulated CUDA devices whose number and multiprocessor counts each
 * test can choose. A test builds its own cache, borrows streams by device id or from the default
 * device, and hands them back through return_command_queue. The simulated driver also counts live
 * contexts and streams, so tests take a count first and compare it after growth, a failed
 * construction or destruction. Device layouts are set before the cache is built, and the fixture
 * resets the simulated driver ahead of each test.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "cudacpu/testing.h"
#include "src/platforms/cuda/gpu_device_cache.h"
#include "tests/src/platforms/cuda/gpu_test_support.h"

namespace talvoren {
namespace {

using cudacpu::testing::Call;

class GpuDeviceCacheTest : public testing::Test {
  protected:
    void SetUp() override {
        cudacpu::testing::reset();
        // Has to follow reset(), which would otherwise be free to undo the setting.
        cudacpu::testing::set_nan_fill(true);
    }

    // Gives the simulated machine one device per vector element, where the index is the device id
    // and the value its multiprocessor count. {20, 40} makes device 0 with 20 and device 1 with
    // 40; an empty vector makes a machine without devices.
    static void use_devices(std::vector<int> multiprocessors) {
        cudacpu::testing::set_device_count(static_cast<int>(multiprocessors.size()));
        for (std::size_t i = 0; i < multiprocessors.size(); ++i) {
            cudaDeviceProp properties = cudacpu::testing::default_device_properties();
            properties.multiProcessorCount = multiprocessors[i];
            cudacpu::testing::set_device_properties(static_cast<int>(i), properties);
        }
    }
};

TEST_F(GpuDeviceCacheTest, DefaultIsTheDeviceWithMostMultiprocessors) {
    use_devices({20, 40});
    // The temporary cache lives until the end of the full expression, so the device handle is
    // still valid when get_device_id reads it. Each such temporary also sees the layout set just
    // before.
    EXPECT_EQ(get_device_id(gpu_device_cache().get_default_device()), 1);
    use_devices({40, 40});
    // On a tie of 40 and 40 the lower id wins.
    EXPECT_EQ(get_device_id(gpu_device_cache().get_default_device()), 0);
}

TEST_F(GpuDeviceCacheTest, ListsEveryDeviceOnlyWithFlagTwo) {
    use_devices({8, 8});
    gpu_device_cache cache;
    // Flag 1 matches no device here, while flag 2 and the call without an argument both give the
    // full list.
    EXPECT_TRUE(cache.get_device_list(1).empty());
    EXPECT_EQ(cache.get_device_list(2).size(), 2u);
    EXPECT_EQ(cache.get_device_list().size(), 2u);
    EXPECT_EQ(get_device_id(cache.get_device_list()[1]), 1);
}

TEST_F(GpuDeviceCacheTest, NullHandleHasNoDevice) {
    EXPECT_EQ(get_device_id(nullptr), -1);
}

TEST_F(GpuDeviceCacheTest, UnknownDeviceGivesNoStream) {
    gpu_device_cache cache;
    EXPECT_EQ(cache.get_device(5), nullptr);
    EXPECT_EQ(cache.get_command_queue(5), nullptr);
}

TEST_F(GpuDeviceCacheTest, NoDevicesMeansNoDefaultAndNoStream) {
    use_devices({});
    gpu_device_cache cache;
    EXPECT_TRUE(cache.get_device_list().empty());
    EXPECT_EQ(cache.get_default_device(), nullptr);
    EXPECT_EQ(cache.get_default_command_queue(), nullptr);
}

TEST_F(GpuDeviceCacheTest, LendsDistinctStreamsAndGrowsPastThePool) {
    gpu_device_cache cache;
    // Counted after the cache is built, so the context of its first item is already included and
    // any increase comes from growth.
    const std::size_t contexts = cudacpu::testing::live_objects().contexts;
    std::vector<const void*> lent;
    // One item serves 16 streams: lends 1 to 16 leave the context count alone and lend 17 adds one
    // context.
    for (int i = 0; i < 17; ++i) {
        lent.push_back(cache.get_command_queue(0));
        ASSERT_NE(lent.back(), nullptr);
    }
    // A set drops duplicates, so a size of 17 proves that no stream was lent twice while still
    // out.
    EXPECT_EQ(std::set<const void*>(lent.begin(), lent.end()).size(), 17u);
    // The 17th came from a second item with a context of its own; the list still names one
    // device.
    EXPECT_EQ(cudacpu::testing::live_objects().contexts, contexts + 1);
    EXPECT_EQ(cache.get_device_list().size(), 1u);

    for (const void* stream : lent) {
        EXPECT_TRUE(cache.return_command_queue(stream));
    }
    // The first item's streams are lent first again.
    EXPECT_EQ(cache.get_command_queue(0), lent.front());
}

TEST_F(GpuDeviceCacheTest, ReturningIsIdempotentAndForeignStreamsAreRefused) {
    gpu_device_cache cache;
    const void* stream = cache.get_command_queue(0);
    EXPECT_TRUE(cache.return_command_queue(stream));
    // A second return of the same stream still reports true, because the stream belongs to the
    // cache; the result does not tell whether it was out on loan.
    EXPECT_TRUE(cache.return_command_queue(stream));
    EXPECT_EQ(cache.get_command_queue(0), stream);
    // test_stream() makes its stream in a context outside the cache, so the cache does not
    // recognise the pointer.
    EXPECT_FALSE(cache.return_command_queue(test::test_stream()));
}

TEST_F(GpuDeviceCacheTest, DefaultStreamComesFromTheDefaultDevice) {
    use_devices({4, 12});
    gpu_device_cache cache;
    const void* stream = cache.get_default_command_queue();
    ASSERT_NE(stream, nullptr);
    CUcontext context = nullptr;
    // A stream does not name its device directly. Its context is fetched and pushed, since
    // cuCtxGetDevice answers for the current context, and popped again so that the thread is left
    // as found.
    ASSERT_EQ(cuStreamGetCtx(static_cast<CUstream>(const_cast<void*>(stream)), &context),
              CUDA_SUCCESS);
    ASSERT_EQ(cuCtxPushCurrent(context), CUDA_SUCCESS);
    // -1 is no valid device id, so a query that fails cannot pass for a device.
    CUdevice device = -1;
    cuCtxGetDevice(&device);
    cuCtxPopCurrent(&context);
    EXPECT_EQ(device, 1);
}

TEST_F(GpuDeviceCacheTest, SetUpLeavesTheThreadContextAsItWas) {
    const CUcontext before = test::current_context();
    gpu_device_cache cache;
    EXPECT_EQ(test::current_context(), before);
}

TEST_F(GpuDeviceCacheTest, FailedSetUpThrowsAndLeavesNothingBehind) {
    const CUcontext before = test::current_context();
    const cudacpu::testing::LiveObjects live = cudacpu::testing::live_objects();
    // Armed after both snapshots, so the failure hits stream creation inside the cache
    // constructor. By then a context may exist, which the constructor has to release before the
    // exception leaves it.
    cudacpu::testing::fail_next(Call::stream_create);
    EXPECT_THROW(gpu_device_cache{}, std::runtime_error);
    EXPECT_EQ(test::current_context(), before);
    EXPECT_EQ(cudacpu::testing::live_objects().contexts, live.contexts);
    EXPECT_EQ(cudacpu::testing::live_objects().streams, live.streams);
}

TEST_F(GpuDeviceCacheTest, ReleasesItsContextsAndStreams) {
    const cudacpu::testing::LiveObjects live = cudacpu::testing::live_objects();
    { gpu_device_cache cache; }
    // The inner scope has ended the cache's life, so both counts must be back at the values taken
    // before it was built.
    EXPECT_EQ(cudacpu::testing::live_objects().contexts, live.contexts);
    EXPECT_EQ(cudacpu::testing::live_objects().streams, live.streams);
}

}  // namespace
}  // namespace talvoren
