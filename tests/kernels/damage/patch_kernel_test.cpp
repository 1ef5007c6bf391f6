/*
 * Draws patches over a ramp and reads the recorded launches to see how many were drawn, in which
 * passes and with which textures. Each test adjusts a copy of the dust bundle's state, calls
 * `draw`, then inspects launches by kernel name and argument index. An overlay launch of n patches
 * holds source and destination at 0 and 1, the textures at 2 + 2k, the records at 3 + 2k and the
 * mask at 2 + 2n. Tests that draw repeatedly and count launches clear the record between draws.
 */
#include "kernels/damage/patch_kernel.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "assets/patch_repository.h"
#include "kernels/damage/patch_params.h"
#include "platform/fnv1a64.h"
#include "talvoren/gpu/kernels/cuda/texture2d.h"
#include "tests/assets/images/test_image_set.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using test::Image;

const std::shared_ptr<PatchBundle>& dust() {
    return PatchRepository::instance().get(fnv1a64("dust"));
}

// Starts from a copy of the bundle's descriptor, so changes to it do not reach the shared
// repository.
states::PatchState dust_with(float amount) {
    states::PatchState state = dust()->descriptor();
    state.amount.value = amount;
    return state;
}

// The patch kernel names in launch order.
std::vector<std::string> passes() {
    std::vector<std::string> names;
    for (const std::string& launch : test::recorded_launches()) {
        // A record reads as a name, a space and the launch size; the name ends at the first space.
        const std::string kernel = launch.substr(0, launch.find(' '));
        // The plain pass is kept too, since it is what runs when there is no patch to draw.
        if (kernel.find("_overlay") != std::string::npos || kernel == "kernel_talvoren_pass") {
            names.push_back(kernel);
        }
    }
    return names;
}

class PatchKernelTest : public test::KernelTest {
  protected:
    // One frame of the state drawn over a 64 x 48 ramp; the destination's pixels.
    Image draw(const states::PatchState& state, PatchKernelOptions options = {},
               const std::shared_ptr<PatchBundle>& bundle = dust()) {
        const Texture destination = test::blank(64, 48);
        // The temporaries, the uploaded source among them, live to the end of this full
        // expression, so they outlast process.
        PatchKernel(test::stream(), state, bundle, options, test::upload(source), destination,
                    false, "")
            .process();
        return test::download(destination);
    }

    const Image source = test::ramp(64, 48);
};

TEST_F(PatchKernelTest, PassesOfSixAndARest) {
    struct Case {
        float amount;
        std::vector<std::string> passes;
    };
    const std::string six = "kernel_talvoren_patch06_overlay";
    // 13 splits into 6 + 6 + 1. 12 leaves no rest, so no third pass may follow, and 0.5 gives no
    // whole patch, which leaves the plain copy.
    const Case cases[] = {
        {4.0f, {"kernel_talvoren_patch04_overlay"}},
        {13.0f, {six, six, "kernel_talvoren_patch01_overlay"}},
        {12.0f, {six, six}},
        {0.5f, {"kernel_talvoren_pass"}},
    };
    for (const Case& c : cases) {
        cudacpu::testing::clear_launches();
        const Image out = draw(dust_with(c.amount));
        EXPECT_EQ(passes(), c.passes) << c.amount;
        if (c.amount < 1.0f) {
            EXPECT_TRUE(test::images_match(source, out, test::bit_exact));
        }
    }
    cudacpu::testing::clear_launches();
    draw(dust_with(4.0f));
    const auto four = test::launches_of("kernel_talvoren_patch04_overlay");
    ASSERT_EQ(four.size(), 1u);
    // The mask at index 2 + 2 * 4 = 10 is the last argument, hence 11.
    EXPECT_EQ(four[0].arguments.size(), 11u);
}

TEST_F(PatchKernelTest, LaterPassesStartWhereTheLastEnded) {
    // Frozen, with the frozen image of slot s at index s: thirteen slots,
    // thirteen textures.
    states::PatchState state = dust_with(13.0f);
    state.size_balance.value = 0.0f;  // the first group alone
    // This has to precede the draw, which then finds an index already fixed for each slot.
    for (std::uint64_t slot = 0; slot < 13; ++slot) {
        impl::patch_params_cache::get_index(patch_params_cache_instance(), slot, state, slot);
    }
    draw(state, {false, true, nullptr});
    std::set<unsigned long long> bound;
    std::size_t slots = 0;
    for (const std::string name :
         {"kernel_talvoren_patch06_overlay", "kernel_talvoren_patch01_overlay"}) {
        for (const auto& launch : test::launches_of(name)) {
            // Inverts the argument count: 15 arguments give (15 - 3) / 2 = 6 patches, and 5 give
            // 1.
            const std::size_t n = (launch.arguments.size() - 3) / 2;
            for (std::size_t k = 0; k < n; ++k) {
                bound.insert(launch.argument<device::texture2d<float4>>(2 + 2 * k).texture);
                ++slots;
            }
        }
    }
    EXPECT_EQ(slots, 13u);
    // Restarting at slot 0 in each pass would bind the same textures again and leave at most 6
    // distinct ones.
    EXPECT_EQ(bound.size(), 13u);
}

TEST_F(PatchKernelTest, JitterTakesUpToTenOffUnlessFrozen) {
    struct Case {
        float amount;
        bool freeze;
        int low, high;
    };
    // The lower bound is the amount less ten, held at zero: 8 gives 0 to 8, 25 gives 15 to 25.
    const Case cases[] = {{8.0f, false, 0, 8}, {25.0f, false, 15, 25}, {25.0f, true, 25, 25}};
    for (const Case& c : cases) {
        std::set<int> counts;
        for (int frame = 0; frame < 40; ++frame) {
            cudacpu::testing::clear_launches();
            draw(dust_with(c.amount), {true, c.freeze, nullptr});
            int count = 0;
            for (int n = 1; n <= 6; ++n) {
                // Weights each launch by its patches: four passes of six and one of one make 25.
                count += n * static_cast<int>(test::launches_of(impl::patch_kernel_name(n)).size());
            }
            counts.insert(count);
        }
        EXPECT_GE(*counts.begin(), c.low) << c.amount;
        EXPECT_LE(*counts.rbegin(), c.high) << c.amount;
        if (!c.freeze) {
            // Guards against a jitter that is stuck on one or two counts.
            EXPECT_GT(counts.size(), 2u) << c.amount;
        }
    }
}

TEST_F(PatchKernelTest, FreezeIgnoresTheAmountFactor) {
    states::PatchState state = dust_with(6.0f);
    state.amount_factor = 2.0f;
    draw(state);
    // 6 * 2 = 12 patches make two passes; frozen, the amount stays 6 and makes one.
    EXPECT_EQ(passes(), (std::vector<std::string>{"kernel_talvoren_patch06_overlay",
                                                  "kernel_talvoren_patch06_overlay"}));
    cudacpu::testing::clear_launches();
    draw(state, {false, true, nullptr});
    EXPECT_EQ(passes(), (std::vector<std::string>{"kernel_talvoren_patch06_overlay"}));
}

TEST_F(PatchKernelTest, SizeBalanceZeroDrawsFromTheFirstGroupOnly) {
    // Dust's first group holds its 16 x 16 images.
    states::PatchState state = dust_with(12.0f);
    state.size_balance.value = 0.0f;
    draw(state);
    const auto launches = test::launches_of("kernel_talvoren_patch06_overlay");
    ASSERT_EQ(launches.size(), 2u);
    for (const auto& launch : launches) {
        for (std::size_t k = 0; k < 6; ++k) {
            const auto patch = launch.argument<device::texture2d<float4>>(2 + 2 * k);
            EXPECT_EQ(patch.width, 16u);
            EXPECT_EQ(patch.height, 16u);
        }
    }
}

std::vector<std::uint8_t> not_a_png() {
    return {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7, 8};
}

TEST_F(PatchKernelTest, ABundleWhoseImagesNeverLoadBindsTheBlackFallback) {
    // The bundle takes the bytes for 8 x 8 images; the texture cache cannot
    // decode them.
    const test::TestImageSet set({not_a_png(), not_a_png()});
    // `set` is declared first and so outlives the bundle, which is given a raw pointer into it.
    const auto bundle = std::make_shared<PatchBundle>(
        dust()->descriptor(), set.set.get(), 0, std::vector<std::int32_t>{0, 1}, 512,
        [](std::span<const std::uint8_t>, std::size_t& width, std::size_t& height,
           std::size_t& channels) {
            // Reports a size without looking at the bytes, so the failure is left to the texture
            // cache.
            width = height = 8;
            channels = 4;
            return Error{};
        });
    ASSERT_EQ(bundle->keys().size(), 1u);
    const Image out = draw(dust_with(4.0f), {}, bundle);
    const auto launches = test::launches_of("kernel_talvoren_patch04_overlay");
    ASSERT_EQ(launches.size(), 1u);
    for (std::size_t k = 0; k < 4; ++k) {
        const auto patch = launches[0].argument<device::texture2d<float4>>(2 + 2 * k);
        EXPECT_EQ(patch.width, 1u);
        EXPECT_EQ(patch.height, 1u);
    }
    // Black covers nothing.
    EXPECT_TRUE(test::images_match(source, out, test::bit_exact));
}

TEST_F(PatchKernelTest, WithoutAMaskThePassesReadAWhiteTexel) {
    PatchKernelOptions options;
    const Image out = draw(dust_with(4.0f), options);
    const auto launch = test::launches_of("kernel_talvoren_patch04_overlay").at(0);
    const auto mask = launch.argument<device::texture2d<float4>>(10);
    EXPECT_EQ(mask.width, 1u);
    EXPECT_EQ(mask.height, 1u);
}

}  // namespace
}  // namespace talvoren
