/*
 * Drives the gates cache with small generated PNGs whose grey level encodes a tag, so a test can
 * tell from the returned texture which image was drawn. The fixture points a copy of a gate
 * definition at these images, seeds the random engine and gives the cache its definition and
 * state. Tests then request gates and strips, and hand the state over again after changing it.
 * Others check how images are split, fitted and mirrored, and when records are kept or dropped.
 * The last test uses a definition from the real catalogue.
 */
#include "kernels/overscan/gates_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <opencv2/imgcodecs.hpp>
#include <random>
#include <set>
#include <vector>

#include "assets/gate_catalogue.h"
#include "assets/gate_repository.h"
#include "tests/assets/images/test_image_set.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

// A grey PNG whose level tells the image apart: level 20 x (tag + 1), alpha as given.
std::vector<std::uint8_t> grey_png(int width, int height, int tag, int alpha = 255) {
    // Tag 0 is level 20 and tag 9 is level 200. Tags up to 11 stay within 8 bits; from 12 on the
    // level would saturate and no longer identify the image.
    const double v = 20.0 * (tag + 1);
    const cv::Mat image(height, width, CV_8UC4, cv::Scalar(v, v, v, alpha));
    std::vector<std::uint8_t> png;
    EXPECT_TRUE(cv::imencode(".png", image, png));
    return png;
}

// 255 as the image input scales 8-bit samples (v / 256).
constexpr float opaque = 255.0f / 256.0f;

// The tag of a texture made from grey_png.
int tag_of(const Texture& texture) {
    // Undoes grey_png. The samples are scaled by 1 / 256 but read back with 255, so tag 9 gives
    // 200 / 256 x 255 / 20 = 9.96; rounding brings that to 10, and subtracting 1 gives 9.
    const test::Image image = test::download(texture);
    return static_cast<int>(std::lround(image.at(0, 0).r * 255.0f / 20.0f)) - 1;
}

using TestSet = test::TestImageSet;

std::vector<std::vector<std::uint8_t>> greys(int count, int width, int height, int first_tag) {
    std::vector<std::vector<std::uint8_t>> pngs;
    for (int i = 0; i < count; ++i) {
        pngs.push_back(grey_png(width, height, first_tag + i));
    }
    return pngs;
}

// The definition holds plain pointers into the test sets, which therefore have to outlive its use.
// Members are destroyed in reverse order, so the cache and the definition go before the images.
class GatesCacheTest : public test::KernelTest {
  protected:
    // Gates 16 x 8 (tags 0..2), one empty frame, one sharp frame to corrupt, negative strips
    // 4 x 8 (tags 3..6), positive strips (tags 7..9).
    TestSet gates{greys(3, 16, 8, 0)};
    TestSet empty{greys(1, 16, 8, 0)};
    TestSet sharp{{grey_png(16, 8, 0)}};
    TestSet negative{greys(4, 4, 8, 3)};
    TestSet positive{greys(3, 4, 8, 7)};
    std::shared_ptr<OverscanBundleDefinition> definition;
    std::shared_ptr<impl::gates_cache> cache = make_gates_cache();
    states::Overscan overscan;
    TextureDesc target;

    void SetUp() override {
        KernelTest::SetUp();
        // A copy of the table's entry, so pointing it at test images leaves the shared table as it
        // was for other tests.
        definition = std::make_shared<OverscanBundleDefinition>(gates_table()[4]);
        definition->variants[0].images = gates.set.get();
        definition->variants[1].images = sharp.set.get();
        definition->variants[2].images = gates.set.get();
        definition->variants[3].images = empty.set.get();
        definition->perforations_negative.images = negative.set.get();
        definition->perforations_positive.images = positive.set.get();
        // The same seed before each test makes its draws independent of the tests that ran
        // earlier.
        reseed_gate_choice_engine(7);
        target.width = 16;
        target.height = 8;
        cache->set_definition(definition);
        cache->set_state(overscan);
    }

    std::shared_ptr<OverscanSplit> gate(const void* queue = test::stream()) {
        return cache->get_gate_texture(queue, target, false);
    }
    std::shared_ptr<PerfSplit> strip() {
        // Narrowed to 4 x 8, the size of the strip images, so no fitting is needed.
        TextureDesc left = target;
        left.width = 4;
        return cache->get_perforation_texture(test::stream(), left, true);
    }
};

TEST_F(GatesCacheTest, DrawsNeverRepeatAndAStaticGateHolds) {
    overscan.static_gate = false;
    cache->set_state(overscan);
    // No image has tag -1, so the first draw passes the comparison with the last one. Strip tags
    // from 3 to 6 show that the default state takes the negative set.
    int last_gate = -1, last_strip = -1;
    for (int frame = 0; frame < 30; ++frame) {
        const auto g = gate();
        ASSERT_TRUE(g);
        const int gate_tag = tag_of(g->left);
        EXPECT_NE(gate_tag, last_gate);
        last_gate = gate_tag;
        const auto s = strip();
        ASSERT_TRUE(s);
        const int strip_tag = tag_of(s->texture);
        EXPECT_NE(strip_tag, last_strip);
        EXPECT_GE(strip_tag, 3);
        EXPECT_LE(strip_tag, 6);
        last_strip = strip_tag;
    }
    overscan.static_gate = true;
    cache->set_state(overscan);
    // The returned pointers are compared, so a static gate must give back the very same record and
    // not an equal copy.
    const auto first = gate();
    for (int frame = 0; frame < 10; ++frame) {
        EXPECT_EQ(gate(), first);
    }
}

TEST_F(GatesCacheTest, AFirstStripDrawOfZeroBecomesOne) {
    // A seed whose first strip draw after the gate draw is 0, found by drawing as the cache does.
    std::uint64_t seed = 0;
    // One engine serves both draws: first one of three gates, then one of four strips. The results
    // of the standard distributions differ between libraries, so the seed is searched for at run
    // time and not written down.
    for (;; ++seed) {
        std::mt19937_64 engine(seed);
        std::uniform_int_distribution<std::int32_t>(0, 2)(engine);
        if (std::uniform_int_distribution<std::int32_t>(0, 3)(engine) == 0) {
            break;
        }
    }
    cache->reset();
    reseed_gate_choice_engine(seed);
    // The gate has to be requested before the strip, because it uses up the engine's first draw.
    ASSERT_TRUE(gate());
    const auto s = strip();
    ASSERT_TRUE(s);
    // Negative strips start at tag 3, so this is the strip at index 1 and not the one at index 0
    // that was drawn.
    EXPECT_EQ(tag_of(s->texture), 3 + 1);
}

TEST_F(GatesCacheTest, SplitsTheGateIntoItsFourBorders) {
    const auto g = gate();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->frame_desc.width, 16u);
    EXPECT_EQ(g->frame_desc.height, 8u);
    const std::vector<std::pair<const Texture*, std::array<std::uint64_t, 2>>> pieces = {
        {&g->left, {4, 8}}, {&g->right, {4, 8}}, {&g->top, {8, 2}}, {&g->bottom, {8, 2}}};
    for (const auto& [piece, size] : pieces) {
        ASSERT_TRUE(*piece);
        EXPECT_EQ((*piece)->get_width(), size[0]);
        EXPECT_EQ((*piece)->get_height(), size[1]);
    }
    // Equal height: no resample; no defocus: no blur.
    for (const std::string& launch : test::recorded_launches()) {
        EXPECT_EQ(launch.find("kernel_bilinear"), std::string::npos) << launch;
        EXPECT_EQ(launch.find("kernel_convolve2_line"), std::string::npos) << launch;
    }
}

TEST_F(GatesCacheTest, AnotherHeightIsFittedAndFlipMirrors) {
    // Left half opaque, right half clear.
    cv::Mat image(8, 16, CV_8UC4, cv::Scalar(0, 0, 0, 0));
    image(cv::Rect(0, 0, 8, 8)).setTo(cv::Scalar(0, 0, 0, 255));
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(cv::imencode(".png", image, png));
    TestSet halves{{png}};
    definition->variants[0].images = halves.set.get();
    // The images were replaced inside a definition whose id is unchanged, and setting the same id
    // again keeps the records, so the cache is reset explicitly.
    cache->reset();
    overscan.flip = true;
    cache->set_state(overscan);
    target.height = 4;
    target.width = 8;
    const auto g = gate();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->frame_desc.width, 8u);
    EXPECT_EQ(g->frame_desc.height, 4u);
    // Flipping moves the clear half to the left. Both samples sit on the frame's outer columns,
    // away from the seam where resampling mixes the halves.
    EXPECT_NEAR(test::download(g->left).at(0, 0).a, 0.0f, 1e-6f);
    EXPECT_NEAR(test::download(g->right).at(1, 0).a, opaque, 1e-6f);
    bool resampled = false;
    for (const std::string& launch : test::recorded_launches()) {
        resampled = resampled || launch.rfind("kernel_bilinear", 0) == 0;
    }
    EXPECT_TRUE(resampled);
}

TEST_F(GatesCacheTest, RecordsAreKeptPerRequestAndDroppedOnChange) {
    const auto first = gate();
    ASSERT_TRUE(first);
    EXPECT_EQ(gate(), first);                 // static gate, same request
    EXPECT_NE(gate(test::stream(1)), first);  // another queue builds its own
    EXPECT_EQ(cache->cached_counts().first, 2u);
    cache->set_state(overscan);  // equal: kept
    EXPECT_EQ(cache->cached_counts().first, 2u);
    // Even a change to the scale, which leaves the drawn images alone, drops the gate records.
    overscan.scale.value = 10.0f;
    cache->set_state(overscan);  // changed: rebuilt
    EXPECT_EQ(cache->cached_counts().first, 0u);
    cache->set_definition(definition);  // same id: kept
    ASSERT_TRUE(gate());
    EXPECT_EQ(cache->cached_counts().first, 1u);
    cache->reset();
    EXPECT_EQ(cache->cached_counts(), (std::pair<std::size_t, std::size_t>{0, 0}));
}

TEST_F(GatesCacheTest, UnknownShapeGivesNothingAndACorruptPngIsRetried) {
    overscan.gate_shape_id = "film_gate_unknown";
    cache->set_state(overscan);
    EXPECT_FALSE(gate());

    const std::vector<std::uint8_t> good(sharp.bytes.begin(),
                                         sharp.bytes.begin() + sharp.blobs[0].length_word);
    // Everything after the first 16 bytes is zeroed, so decoding fails. The failure leaves no
    // record, and once the bytes are restored the same request succeeds without a reset.
    std::fill(sharp.bytes.begin() + 16, sharp.bytes.begin() + sharp.blobs[0].length_word, 0);
    overscan.gate_shape_id = "film_gate_neat_sharp";
    cache->set_state(overscan);
    EXPECT_FALSE(gate());
    EXPECT_EQ(cache->cached_counts().first, 0u);
    std::copy(good.begin(), good.end(), sharp.bytes.begin());
    EXPECT_TRUE(gate());
}

TEST_F(GatesCacheTest, PerforationModeOffTakesPositiveStrips) {
    overscan.perforation_mode = 1;
    cache->set_state(overscan);
    overscan.perforation_mode = 2;
    cache->set_state(overscan);
    const auto s = strip();
    ASSERT_TRUE(s);
    // Positive strips are tagged 7 to 9 and negative ones end at 6. No strip is drawn under mode
    // 1, so the state set last decides.
    EXPECT_GE(tag_of(s->texture), 7);
}

TEST_F(GatesCacheTest, ARealWidescreenGateDecodes) {
    cache->set_definition(find_gate_definition("film_gates_widescreen_35mm_185"));
    target.width = 4096;
    target.height = 1654;
    const auto g = gate();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->frame_desc.width, 4096u);
    EXPECT_EQ(g->left->get_width(), 1024u);
    // Three quarters of 1654 is 1240.5, cut to 1240, and the band takes the 414 rows that remain.
    EXPECT_EQ(g->top->get_height(), 1654u - 1240u);
    // Opaque at the frame's corner, clear in the opening's middle rows of the left piece's edge.
    const test::Image left = test::download(g->left);
    EXPECT_NEAR(left.at(0, 0).a, opaque, 1e-6f);
    // Column 1000 is near the inner edge of the 1024 wide left piece, and row 800 is close to the
    // frame's middle row, 827.
    EXPECT_NEAR(left.at(1000, 800).a, 0.0f, 1e-6f);
}

}  // namespace
}  // namespace talvoren
