#include "kernels/overscan/overscan_kernel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/gate_repository.h"
#include "kernels/overscan/gates_cache.h"
#include "kernels/transform/transform_kernel.h"
#include "kernels/vignette/vignette_kernel.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

// The image without its outermost pixels, which a sub-pixel move takes partly off the frame.
test::Image inner(const test::Image& image) {
    test::Image out(image.width - 2, image.height - 2);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            out.at(x, y) = image.at(x + 1, y + 1);
        }
    }
    return out;
}

class OverscanKernelTest : public test::PathTest<> {
  protected:
    void SetUp() override {
        test::PathTest<>::SetUp();
        // Textures of an earlier test's cudacpu must not be served again.
        gates_cache_instance()->reset();
        reseed_gate_choice_engine(11);
    }

    State state;
};

TEST_P(OverscanKernelTest, DisabledCopiesOrVignettesAndPublishesNothing) {
    const test::Image source = test::ramp(48, 32);
    int calls = 0;
    for (const bool vignette : {false, true}) {
        state.vignette_options.enabled = vignette;
        const Texture destination = test::blank(48, 32);
        OverscanKernel kernel(test::stream(), state, test::upload(source), destination, false, "");
        kernel.add_overscan_mask_listener([&] { ++calls; });
        kernel.process();
        test::Image expected = source;
        if (vignette) {
            const Texture vignetted = test::blank(48, 32);
            VignetteKernel(test::stream(), state, test::upload(source), vignetted, false, "")
                .process();
            expected = test::download(vignetted);
        }
        EXPECT_TRUE(test::images_match(expected, test::download(destination), test::bit_exact));
        EXPECT_FALSE(kernel.get_overscan_mask());
    }
    EXPECT_EQ(calls, 0);
}

TEST_P(OverscanKernelTest, FramesThePictureAndPublishesTheMaskToListenersInOrder) {
    state.overscan.enabled = true;
    state.overscan.perforation_mode = 2;  // the gate alone
    const Texture destination = test::blank(192, 108);
    OverscanKernel kernel(test::stream(), state, test::upload(test::varied(192, 108)), destination,
                          false, "");
    std::vector<int> order;
    for (int id = 1; id <= 3; ++id) {
        kernel.add_overscan_mask_listener([&, id] {
            EXPECT_TRUE(kernel.get_overscan_mask());
            order.push_back(id);
        });
    }
    kernel.process();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    const test::Image mask = test::download(kernel.get_overscan_mask());
    ASSERT_EQ(mask.width, 192);
    ASSERT_EQ(mask.height, 108);
    // Under the Super 35mm gate (left of x 620 / 4096 of the frame) the picture is covered; the
    // opening lets it through.
    EXPECT_NEAR(mask.at(96, 54).r, 1.0f, 1e-6f);
    // The fitted gate is 105 rows high: the two rows above it keep the mask's white start.
    EXPECT_EQ(mask.at(96, 0).r, 1.0f);
    EXPECT_NEAR(mask.at(5, 54).r, 1.0f / 256.0f, 1e-6f);
    // The gate is drawn over the picture there: dark, opaque.
    const test::Image framed = test::download(destination);
    EXPECT_LT(framed.at(5, 54).r, 0.01f);

    // One launch of each kernel of the pass once the cache holds the gate.
    cudacpu::testing::clear_launches();
    kernel.process();
    EXPECT_EQ(test::launches_of("kernel_transformation").size(), 1u);
    EXPECT_EQ(test::launches_of("kernel_talvoren_overscan").size(), 1u);
    EXPECT_EQ(test::launches_of("kernel_talvoren_overscan_overlay").size(), 2u);
    // No copy: the transform writes the placed picture itself and the mask is laid over white
    // read from one texel.
    EXPECT_TRUE(test::launches_of("kernel_talvoren_pass").empty());
}

// The picture is placed into a destination of its own and the gate laid over it there; drawn
// in place, the frame and mask are the same. A gate that cannot be drawn after the placing still
// leaves a copy of the source.
TEST_P(OverscanKernelTest, InPlaceEqualsApartAndAFailedGateCopiesTheSource) {
    state.overscan.enabled = true;
    const test::Image source = test::random_image(64, 36, -0.5f, 4.0f, 3);
    const auto draw = [&](bool in_place) {
        gates_cache_instance()->reset();
        reseed_gate_choice_engine(5);
        const Texture picture = test::upload(source);
        const Texture destination = in_place ? picture : test::blank(64, 36);
        OverscanKernel kernel(test::stream(), state, picture, destination, false, "");
        kernel.process();
        return std::pair{test::download(destination), test::download(kernel.get_overscan_mask())};
    };
    const auto [apart, apart_mask] = draw(false);
    const auto [same, same_mask] = draw(true);
    EXPECT_TRUE(test::images_match(apart, same, test::bit_exact));
    EXPECT_TRUE(test::images_match(apart_mask, same_mask, test::bit_exact));

    state.overscan.gate_shape_id = "no_such_shape";
    gates_cache_instance()->reset();
    const Texture destination = test::blank(64, 36);
    OverscanKernel kernel(test::stream(), state, test::upload(source), destination, false, "");
    kernel.process();
    EXPECT_TRUE(test::images_match(source, test::download(destination), test::bit_exact));
    EXPECT_FALSE(kernel.get_overscan_mask());
}

TEST_P(OverscanKernelTest, TranslationAtTheScaleEnds) {
    state.overscan.enabled = true;
    const auto definition = find_gate_definition(state.overscan.id);
    ASSERT_TRUE(definition);
    const float hx = definition->geometry.center().x() - 0.5f;
    for (const float scale : {0.0f, 100.0f}) {
        state.overscan.scale.value = scale;
        cudacpu::testing::clear_launches();
        OverscanKernel(test::stream(), state, test::upload(test::varied(64, 36)),
                       test::blank(64, 36), false, "")
            .process();
        const auto launches = test::launches_of("kernel_transformation");
        ASSERT_EQ(launches.size(), 1u);
        // -tx: the whole centre offset at the scale's minimum, none at its maximum.
        EXPECT_NEAR(launches[0].argument<float>(TransformKernel::Args::translation_x),
                    scale == 0.0f ? -hx : 0.0f, 1e-6f);
    }
    // A gate centred on the frame: the share's limit 1 - s instead of 0 / 0.
    EXPECT_FLOAT_EQ(overscan_centre_share(1.0f, 1.0f, {25.0f, 0.0f, 100.0f, 1.0f, 1.0f}), 0.75f);
}

TEST_P(OverscanKernelTest, AHorizontalFilmTurnsBackAndARegionIsFramedInItsCanvas) {
    // A clear gate without strips leaves the picture (moved by a fraction of a pixel).
    state.overscan.enabled = true;
    state.overscan.gate_shape_id = "film_gate_empty";
    state.overscan.perforation_mode = 2;
    const test::Image source = test::ramp(48, 32);
    for (const int orientation : {0, 1}) {
        for (const bool region : {false, true}) {
            state.overscan.film_orientation = orientation;
            const Texture destination = test::blank(48, 32);
            OverscanKernel kernel(test::stream(), state, test::upload(source), destination, false,
                                  "");
            if (region) {
                kernel.set_region(OverscanRegion{0.25f, 0.25f, 0.5f, 0.5f});
            }
            kernel.process();
            SCOPED_TRACE(std::to_string(orientation) + (region ? " region" : ""));
            const test::Image got = test::download(destination);
            EXPECT_TRUE(test::images_match(inner(source), inner(got), {.absolute = 0.02}));
            const test::Image mask = test::download(kernel.get_overscan_mask());
            EXPECT_EQ(mask.width, 48);
            EXPECT_EQ(mask.height, 32);
        }
    }
}

// A gate made ahead of its frame publishes the mask the frame is then drawn with: the same
// frame and mask as a frame drawn without it, the gate's picks made once.
TEST_P(OverscanKernelTest, AGateMadeAheadIsTheOneTheFrameIsDrawnWith) {
    state.overscan.enabled = true;
    const test::Image source = test::varied(64, 36);
    for (const int orientation : {0, 1}) {
        for (const bool region : {false, true}) {
            SCOPED_TRACE(std::to_string(orientation) + (region ? " region" : ""));
            state.overscan.film_orientation = orientation;
            const auto draw = [&](bool ahead) {
                gates_cache_instance()->reset();
                reseed_gate_choice_engine(23);
                const Texture picture = test::upload(source);
                const Texture destination = test::blank(64, 36);
                OverscanKernel kernel(test::stream(), state, picture, destination, false, "");
                if (region) {
                    kernel.set_region(OverscanRegion{0.25f, 0.25f, 0.5f, 0.5f});
                }
                int published = 0;
                kernel.add_overscan_mask_listener([&] { ++published; });
                cudacpu::testing::clear_launches();
                if (ahead) {
                    kernel.prepare_mask(picture);
                    EXPECT_EQ(published, 1);
                }
                const test::Image early =
                    ahead ? test::download(kernel.get_overscan_mask()) : test::Image(0, 0);
                kernel.process();
                EXPECT_EQ(published, ahead ? 2 : 1);
                EXPECT_EQ(test::launches_of("kernel_talvoren_overscan").size(), 1u);
                const test::Image mask = test::download(kernel.get_overscan_mask());
                if (ahead) {
                    EXPECT_TRUE(test::images_match(early, mask, {.absolute = 0.0}));
                }
                return std::pair{test::download(destination), mask};
            };
            const auto [frame, mask] = draw(false);
            const auto [frame_ahead, mask_ahead] = draw(true);
            EXPECT_TRUE(test::images_match(frame, frame_ahead, {.absolute = 0.0}));
            EXPECT_TRUE(test::images_match(mask, mask_ahead, {.absolute = 0.0}));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, OverscanKernelTest, test::both_paths, test::path_test_name);

}  // namespace
}  // namespace talvoren
