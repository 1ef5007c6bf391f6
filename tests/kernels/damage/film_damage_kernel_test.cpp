/*
 * Renders a small frame through the film damage kernel and checks both the pixels and the launches
 * it recorded. A state enables chosen damage types, `render` draws it over a fixed source with an
 * optional gate, and the recorded launches then show which passes ran and which textures they
 * bound. Launch records build up across renders, so a test that renders more than once clears them
 * in between.
 */
#include "kernels/damage/film_damage_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "states/state.h"
#include "talvoren/gpu/kernels/cuda/texture2d.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using test::Image;
using Record = device::texture2d<float4>;

// Collects by patch count first, from one to six, so launches of different kernels do not come
// back in launch order: a pass of six and then one of four would return with the four first.
std::vector<cudacpu::testing::Launch> overlays() {
    std::vector<cudacpu::testing::Launch> found;
    for (int n = 1; n <= 6; ++n) {
        for (const auto& launch :
             test::launches_of("kernel_talvoren_patch0" + std::to_string(n) + "_overlay")) {
            found.push_back(launch);
        }
    }
    return found;
}

// Damage on, only the named types enabled, each with `amount` patches and no
// jitter.
State damage_of(std::vector<std::string> ids, float amount) {
    State state;
    states::FilmDamage& damage = state.film_damage;
    damage.enabled = true;
    damage.amount_jitter = false;
    // `type` is a copy; without the set_damage_type call at the end of the loop the edits would be
    // lost.
    for (states::PatchState type : damage.get_damage_types()) {
        type.enabled = std::find(ids.begin(), ids.end(), type.id) != ids.end();
        type.amount.value = amount;
        // Patches at their images' own size on the test's small frame.
        type.reference_size = 64;
        damage.set_damage_type(type);
    }
    return state;
}

class FilmDamageKernelTest : public test::KernelTest {
  protected:
    // A null gate skips set_overscan_mask, and the getter must then still return null. The mask
    // has to be set before process, which does the drawing.
    Image render(const State& state, const Texture& gate = nullptr) {
        const Texture destination = test::blank(64, 48);
        FilmDamageKernel kernel(test::stream(), state, source_texture, destination, false, "");
        if (gate) {
            kernel.set_overscan_mask(gate);
        }
        kernel.process();
        EXPECT_EQ(kernel.get_overscan_mask(), gate);
        return test::download(destination);
    }

    const Image source = test::varied(64, 48);
    const Texture source_texture = test::upload(source);
};

TEST_F(FilmDamageKernelTest, WithNothingToDrawTheSourceIsCopied) {
    State off = damage_of({"dust"}, 4.0f);
    off.film_damage.enabled = false;
    for (const State& state : {off, damage_of({}, 4.0f)}) {
        cudacpu::testing::clear_launches();
        EXPECT_TRUE(test::images_match(source, render(state), test::bit_exact));
        // 4x3 for a 64 x 48 frame is one group per 16 x 16 pixels.
        EXPECT_EQ(test::recorded_launches(),
                  (std::vector<std::string>{"kernel_talvoren_pass 4x3"}));
    }
}

TEST_F(FilmDamageKernelTest, TheSecondTypeDrawsOverTheFirstInPlace) {
    const Image out = render(damage_of({"dust", "hairs"}, 4.0f));
    const auto launches = overlays();
    // Both types draw four patches through the same kernel, so these two come back in launch
    // order.
    ASSERT_EQ(launches.size(), 2u);
    // The first reads the source; the second reads and writes the destination.
    EXPECT_NE(launches[0].arguments[0], launches[0].arguments[1]);
    EXPECT_EQ(launches[1].arguments[0], launches[1].arguments[1]);
    EXPECT_EQ(launches[0].arguments[1], launches[1].arguments[1]);
    EXPECT_FALSE(test::images_match(source, out, test::bit_exact));
}

TEST_F(FilmDamageKernelTest, GlobalOpacityZeroStillRunsThePasses) {
    State state = damage_of({"dust"}, 4.0f);
    state.film_damage.opacity.value = 0.0f;
    EXPECT_TRUE(test::images_match(source, render(state), test::bit_exact));
    EXPECT_EQ(overlays().size(), 1u);
}

TEST_F(FilmDamageKernelTest, WithoutAGateThePassesReadAWhiteTexel) {
    const Image free = render(damage_of({"dust"}, 6.0f));
    // With six patches the mask follows the source, the destination and six pairs of texture and
    // record: 2 + 2 * 6 = 14.
    const Record mask = overlays().at(0).argument<Record>(14);
    EXPECT_EQ(mask.width, 1u);
    EXPECT_EQ(mask.height, 1u);
    EXPECT_FALSE(test::images_match(source, free, test::bit_exact));
    // A black gate keeps every pixel.
    cudacpu::testing::clear_launches();
    const Texture black = test::blank(64, 48);
    EXPECT_TRUE(
        test::images_match(source, render(damage_of({"dust"}, 6.0f), black), test::bit_exact));
    EXPECT_EQ(overlays().at(0).argument<Record>(14).width, 64u);
}

}  // namespace
}  // namespace talvoren
