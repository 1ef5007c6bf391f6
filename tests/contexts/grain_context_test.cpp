#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernels/grain/film_grain_kernel.h"
#include "ofxhost/frame_render.h"
#include "ofxsupport/ofx_names.h"
#include "states/state.h"
#include "tests/contexts/contexts_fixture.h"

// The grain section in the plug-in itself (the test bundle with bit 0x100), which finds no grain
// presets in the bundle: its describe, Enabled and a render. The preset protocol is tested with
// a list of the test's own in grain_presets_test.cpp.

namespace {

using talvoren::State;
using Strings = std::vector<std::string>;

constexpr std::uint32_t with_grain = 0x100;

constexpr char group[] = "grainGroup";
constexpr char selector[] = "grainProfileSelector";
constexpr char enabled[] = "grainEnabled";

class GrainContextTest : public ContextsFixture {
  protected:
    GrainContextTest() {
        described_features = with_grain;
        features = with_grain;
    }

    const ofxhost::PropertySet& props(const std::string& name) { return param(name).properties; }
};

struct Slider {
    const char* name;
    const char* label;
    const char* hint;
    double value, min, max, increment;
};

TEST_F(GrainContextTest, TheSectionIsDescribedAsItsTableSays) {
    EXPECT_EQ(labels(group),
              (Strings{"Film Grain", "Film Grain Emulation", "Film Grain Emulation"}));
    EXPECT_EQ(props(group).get_string(kOfxParamPropHint), "Film Grain");
    EXPECT_EQ(props(group).get_int(kOfxParamPropSecret), 0);

    EXPECT_EQ(labels(selector), (Strings{"Profile", "Profile", "Profile"}));
    EXPECT_EQ(props(selector).get_string(kOfxParamPropHint), "Choose Film Grain Profile");
    EXPECT_EQ(props(selector).get_int(kOfxParamPropAnimates), 0);

    // Film Resolution spans 0..100 though its record holds min 100 and max 0.
    const Slider sliders[] = {
        {"grainSizeScale", "Size", "Apply Grain Size", 1.0, 1.0, 48.0, 0.01},
        {"grainAmount", "Amount", "Apply Total Grain Amount", 20.0, 0.0, 100.0, 1.0},
        {"grainResolutionFactor", "Film Resolution", "Apply Total Film Resolution", 75.0, 0.0,
         100.0, 0.1},
        {"grainShadows", "Shadows", "Apply Grain Shadows Amount", 50.0, 0.0, 100.0, 1.0},
        {"grainMidtones", "Midtones", "Apply Grain Midtones Amount", 75.0, 0.0, 100.0, 1.0},
        {"grainHighlights", "Highlights", "Apply Grain Highlights Amount", 50.0, 0.0, 100.0, 1.0},
        {"grainColorAmount", "Chroma", "Apply Grain Chroma Amount", 50.0, 0.0, 100.0, 1.0},
        {"grainClusterSize", "Uniformity", "Apply Grain Uniformity Amount", 1.6, 0.4, 3.0, 0.001},
    };
    for (const Slider& s : sliders) {
        const auto& p = props(s.name);
        EXPECT_EQ(labels(s.name), (Strings{s.label, s.label, s.label})) << s.name;
        EXPECT_EQ(p.get_string(kOfxParamPropHint), s.hint) << s.name;
        EXPECT_FLOAT_EQ(p.get_double(kOfxParamPropDefault), s.value) << s.name;
        EXPECT_FLOAT_EQ(p.get_double(kOfxParamPropMin), s.min) << s.name;
        EXPECT_FLOAT_EQ(p.get_double(kOfxParamPropMax), s.max) << s.name;
        EXPECT_FLOAT_EQ(p.get_double(kOfxParamPropDisplayMin), s.min) << s.name;
        EXPECT_FLOAT_EQ(p.get_double(kOfxParamPropDisplayMax), s.max) << s.name;
        EXPECT_DOUBLE_EQ(p.get_double(kOfxParamPropIncrement), s.increment) << s.name;
        EXPECT_EQ(p.get_int(kOfxParamPropEvaluateOnChange), 1) << s.name;
        EXPECT_EQ(p.get_string(kOfxParamPropParent), group) << s.name;
    }
    EXPECT_EQ(props("grainClusterSize").get_int(kOfxParamPropSecret), 1);

    struct Choice {
        const char* name;
        const char* label;
        const char* hint;
        Strings options;
    };
    for (const Choice& c :
         {Choice{"grainResolutionType", "Film Type", "Film Type", {"Negative", "Positive"}},
          Choice{"grainTypeGenerator", "Mode", "Generator Mode", {"Analogue", "Noise"}}}) {
        const auto& p = props(c.name);
        EXPECT_EQ(labels(c.name), (Strings{c.label, c.label, c.label})) << c.name;
        EXPECT_EQ(p.get_string(kOfxParamPropHint), c.hint) << c.name;
        EXPECT_EQ(p.get_strings(kOfxParamPropChoiceOption), c.options) << c.name;
        EXPECT_EQ(p.get_int(kOfxParamPropDefault), 0) << c.name;
        EXPECT_EQ(p.get_int(kOfxParamPropAnimates), 0) << c.name;
        EXPECT_EQ(p.get_int(kOfxParamPropEnabled), 1) << c.name;
        EXPECT_EQ(p.get_string(kOfxParamPropParent), group) << c.name;
    }

    const auto& clustered = props("grainIsClustered");
    EXPECT_EQ(labels("grainIsClustered"), (Strings{"Clustered", "Clustered", "Clustered"}));
    EXPECT_EQ(clustered.get_int(kOfxParamPropDefault), 1);
    EXPECT_EQ(clustered.get_int(kOfxParamPropSecret), 1);
    EXPECT_EQ(clustered.get_int(kOfxParamPropEvaluateOnChange), 1);
    EXPECT_EQ(clustered.get_string(kOfxParamPropParent), group);

    // On by default though the second mask (0x800) lacks the grain's bit: the record's own
    // default is on.
    EXPECT_EQ(labels(enabled), (Strings{"Enabled", "Enabled", "Enabled"}));
    EXPECT_EQ(props(enabled).get_int(kOfxParamPropDefault), 1);
    EXPECT_EQ(props(enabled).get_int(kOfxParamPropAnimates), 0);
}

TEST_F(GrainContextTest, TheParametersFollowThePageOrder) {
    const Strings order{"grainProfileSelector",  "grainSizeScale",   "grainAmount",
                        "grainResolutionFactor", "grainShadows",     "grainMidtones",
                        "grainHighlights",       "grainColorAmount", "grainResolutionType",
                        "grainTypeGenerator",    "grainClusterSize", "grainIsClustered",
                        "grainEnabled"};
    EXPECT_EQ(page_children_starting("grain"), order);
}

// Without grain presets the selector offers nothing, and a render keeps the record as the State
// carries it, still applying Enabled.
TEST_F(GrainContextTest, WithoutPresetsTheRecordIsKeptAndEnabledStillApplies) {
    EXPECT_TRUE(props(selector).get_strings(kOfxParamPropChoiceEnum).empty());
    current_state().grain_options.amount.value = 33.0f;
    set_double("grainAmount", 60.0);
    State rendered = render(0.0);
    EXPECT_EQ(rendered.grain_options.amount.value, 33.0f);
    EXPECT_TRUE(rendered.grain_options.enabled);
    EXPECT_TRUE(rendered.grain_options.available);
    set_bool(enabled, false);
    EXPECT_FALSE(render(0.0).grain_options.enabled);
}

TEST_F(GrainContextTest, DisableAllToolsSwitchesTheGrainOff) {
    press("allDisableButton");
    EXPECT_FALSE(std::get<std::vector<int>>(param(enabled).value.at(0.0)).front());
    EXPECT_FALSE(current_state().grain_options.enabled);
    EXPECT_FALSE(render(0.0).grain_options.enabled);
}

// A render through the host lays grain as the kernel does alone: the same grain (another
// pattern, drawn by another random number) of the same strength around the same mean.
TEST_F(GrainContextTest, ARenderLaysTheGrainTheKernelLaysAlone) {
    constexpr int width = 96;
    constexpr int height = 64;
    const ofxhost::RgbaFrame source(width, height, 0.5f);
    const ofxhost::FrameResult result = ofxhost::render_frame(*created, source);
    ASSERT_FALSE(result.failed()) << result.error_text();
    const State state = render(0.0);

    const std::vector<float> alone =
        lone_kernel_frame(source, [&](const void* stream, const auto& from, const auto& to) {
            talvoren::FilmGrainKernel(stream, state, from, to, true, "").process();
        });

    const auto moments = [](const auto& pixels) {
        double sum = 0.0;
        double squares = 0.0;
        double n = 0.0;
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            for (std::size_t c = 0; c < 3; ++c) {
                sum += pixels[i + c];
                squares += static_cast<double>(pixels[i + c]) * pixels[i + c];
                ++n;
            }
        }
        const double mean = sum / n;
        return std::pair{mean, std::sqrt(squares / n - mean * mean)};
    };
    const auto [rendered_mean, rendered_deviation] = moments(result.output.pixels);
    const auto [alone_mean, alone_deviation] = moments(alone);
    // The midtones' grain of the defaults: 0.1 x 0.3408 x 0.7775, near 0.026.
    EXPECT_GT(rendered_deviation, 0.01);
    EXPECT_NEAR(rendered_deviation / alone_deviation, 1.0, 0.15);
    // Seven standard errors of a mean over some 2500 clusters.
    EXPECT_NEAR(rendered_mean, 0.5, 7.0 * rendered_deviation / 50.0);
    EXPECT_NEAR(alone_mean, 0.5, 7.0 * alone_deviation / 50.0);
}

}  // namespace
