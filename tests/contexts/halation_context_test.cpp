/*
 * Runs the halation section through a test host and checks it from three sides: the described
 * parameters, the State a render produces, and the pixels of a rendered frame. Edits go in as host
 * parameter changes and come out through the current State, the list of changes or the result of a
 * render. Two fixtures share these helpers and differ in their feature mask, which they set in
 * their constructors because GoogleTest runs those before SetUp. The pixel test feeds the State of
 * the plug-in's render to a kernel run alone and compares the two frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kernels/halation/halation_kernel.h"
#include "ofxhost/frame_render.h"
#include "ofxsupport/ofx_names.h"
#include "states/state.h"
#include "tests/contexts/contexts_fixture.h"

// The halation section in the test bundle with its bit, with and without the defringe's bit
// 0x400. The bundle has no halation presets: the selector has no options and the sliders are
// read as under "custom"; the preset protocol is tested through a plug-in of its own.

namespace {

using talvoren::State;
using talvoren::states::Halation;
using Strings = std::vector<std::string>;

constexpr std::uint32_t with_halation = 0xA05;
// 0xA05 with 0x400 added, so the two fixtures differ in this one bit and any difference in what
// they expect comes from it.
constexpr std::uint32_t with_defringe = 0xE05;

constexpr char selector[] = "halationProfileSelector";
constexpr char low[] = "halationExposureThresholdLow";
constexpr char high[] = "halationExposureThresholdHigh";
constexpr char blue[] = "halationDefringe";
constexpr char mask_mode[] = "halationMaskMode";
constexpr char enabled[] = "halationEnabled";

class HalationContextTest : public ContextsFixture {
  protected:
    HalationContextTest() {
        described_features = with_halation;
        features = with_halation;
    }

    // Every parameter's description against the literals of the section.
    void expect_described(bool blue_hidden);
};

class HalationWithDefringeTest : public HalationContextTest {
  protected:
    HalationWithDefringeTest() {
        described_features = with_defringe;
        features = with_defringe;
    }
};

// In page order.
const SliderRow page_sliders[] = {
    {low, "halationGroup", "Source Limiter", "Set Source Brightness Limiter", 0, 0, 100},
    {high, "halationGroup", "Background Gain", "Set Background Gain Level", 80, 0, 100},
    {"halationEdgeBlending", "halationGroup", "Smoothness", "Set Halation Smoothness", 0, 0, 100},
    {"halationDiffusion", "halationGroup", "Local Diffusion", "Apply Local Halation Diffusion", 15,
     0, 100},
    {"halationSaveLights", "halationGroup", "Global Diffusion",
     "Apply Global Halation and Scattering", 15, 0, 100},
    {"halationPower", "halationGroup", "Amplify", "Apply Halation Amplify", 40, 0, 100},
    {"halationHue", "halationGroup", "Hue", "Apply Halation Hue", 50, 0, 100},
    {blue, "halationGroup", "Blue Comp.", "Set Blue Compensation under Halation", 0, 0, 100},
    {"halationOpacity", "halationGroup", "Impact", "Apply Halation Impact", 80, 0, 100},
};

void HalationContextTest::expect_described(bool blue_hidden) {
    for (const SliderRow& s : page_sliders) {
        expect_slider(described(s.name), s);
    }
    // The bool is compared as an integer: the property has to be 1 when hidden and 0 when shown.
    EXPECT_EQ(described(blue).get_int(kOfxParamPropSecret), blue_hidden);
    for (const CheckboxRow& box : {CheckboxRow{mask_mode, "halationGroup", "Mask Mode", 0, 0},
                                   CheckboxRow{enabled, "halationGroup", "Enabled", 0, 0}}) {
        expect_checkbox(described(box.name), box);
    }
    const ofxhost::PropertySet& choice = described(selector);
    EXPECT_EQ(choice.get_string(kOfxParamPropType), kOfxParamTypeStrChoice);
    EXPECT_EQ(described_labels(selector), Strings(3, "Profile"));
    EXPECT_EQ(choice.get_string(kOfxParamPropHint), "Choose Halation Profile");
    EXPECT_EQ(choice.get_int(kOfxParamPropAnimates), 0);
    EXPECT_EQ(choice.get_string(kOfxParamPropParent), "halationGroup");

    // Unlike the selector's three equal labels, the group's third label is a longer text of its
    // own.
    EXPECT_EQ(described_labels("halationGroup"),
              (Strings{"Halation", "Halation", "Processing Halation From Red Wave Components"}));
    EXPECT_EQ(described("halationGroup").get_string(kOfxParamPropHint), "Halation");

    // The section's parameters stand together on the page, before the bloom's.
    Strings section{selector};
    for (const SliderRow& s : page_sliders) {
        section.push_back(s.name);
    }
    section.push_back(mask_mode);
    section.push_back(enabled);
    // The selector, nine sliders and two checkboxes make a run of twelve names. The page may hold
    // other names before and after it, so the run is looked up by its first name and not compared
    // with the whole page.
    const Strings children = described("main_page").get_strings(kOfxParamPropPageChild);
    const auto first = std::find(children.begin(), children.end(), selector);
    // If the selector is not on the page, first is the end and the distance is 0, so the test
    // stops here. The range built next therefore never runs past the end of the children.
    ASSERT_LE(section.size(), static_cast<std::size_t>(children.end() - first));
    EXPECT_EQ(Strings(first, first + static_cast<std::ptrdiff_t>(section.size())), section);
    EXPECT_LT(
        first - children.begin(),
        std::find(children.begin(), children.end(), "bloomProfileSelector") - children.begin());
}

TEST_F(HalationContextTest, DescribesEveryParameterWithBlueCompHidden) {
    expect_described(true);
}

TEST_F(HalationWithDefringeTest, DescribesEveryParameterWithBlueCompShown) {
    expect_described(false);
}

// The bundle ships no halation presets: the selector offers nothing, not even "custom", so
// the sliders stay hidden and the record keeps what the State carries, while Enabled and Mask
// Mode still apply.
TEST_F(HalationContextTest, WithoutPresetsTheRecordKeepsTheStatesValues) {
    EXPECT_TRUE(param(selector).properties.get_strings(kOfxParamPropChoiceEnum).empty());
    EXPECT_TRUE(is_secret("halationHue"));
    EXPECT_FALSE(is_secret("halationPower"));
    // This edit must leave no trace: the hue expected below is the one the State carries, not 5.
    set_double("halationHue", 5.0);
    set_bool(enabled, true);
    set_bool(mask_mode, true);
    // 12 differs from the slider's default of 80, so a render that took the slider's value instead
    // of the State's would show up in the comparison.
    previous_state().halation_options.opacity.value = 12.0f;
    // Copied after the opacity is changed, so it carries the 12. Two fields are then replaced, and
    // the comparison covers the whole record.
    Halation expected = previous_state().halation_options;
    expected.enabled = true;
    expected.mask_view.mode = true;
    EXPECT_EQ(render(0.0).halation_options, expected);
}

// The limits keep low <= high, and equal values are allowed. An edit that would break the rule
// wins, and the other limit moves to the same value.
TEST_F(HalationContextTest, DraggingOneLimitPastTheOtherDragsItAlong) {
    struct Case {
        const char* label;
        double low_before, high_before;
        const char* edited;
        double value;
        double low_after, high_after;
        bool drags;
    };
    // With low 20 and high 60, moving low to 75 takes high to 75 as well. Moving low to 60 makes
    // the two equal, and high then gets no change of its own.
    const Case cases[] = {
        {"low up past high", 20, 60, low, 75, 75, 75, true},
        {"high down past low", 50, 90, high, 30, 30, 30, true},
        {"low up to high", 20, 60, low, 60, 60, 60, false},
        {"high down to low", 50, 90, high, 50, 50, 50, false},
        {"low within", 20, 60, low, 40, 40, 60, false},
        {"high within", 20, 60, high, 25, 20, 25, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // High first, so that setting them up drags nothing.
        set_double(high, 100.0);
        set_double(low, c.low_before);
        set_double(high, c.high_before);
        // Drops the changes made by the three setup edits, so that the list below holds what the
        // edit under test caused.
        changes.clear();
        set_double(c.edited, c.value);
        EXPECT_EQ(double_value(low), c.low_after);
        EXPECT_EQ(double_value(high), c.high_after);
        // The other limit's own change comes back once and stops there.
        std::vector<Change> expected{{c.edited, kOfxChangeUserEdited}};
        if (c.drags) {
            // The names are compared as text, through std::string, because comparing two char
            // pointers would compare addresses. The dragged limit is the one that was not edited,
            // and its change carries the plug-in's reason instead of the user's.
            expected.push_back({c.edited == std::string(low) ? high : low, kOfxChangePluginEdited});
        }
        EXPECT_EQ(changes, expected);
    }
}

// Follows one checkbox to three places: the current State, which changes with the edit and before
// any render, the rendered State, and whether Mask Mode can be used.
TEST_F(HalationContextTest, EnabledDrivesTheRecordAndTheMaskModesEnabledState) {
    EXPECT_EQ(param(mask_mode).properties.get_int(kOfxParamPropEnabled), 0);
    set_bool(enabled, true);
    EXPECT_TRUE(current_state().halation_options.enabled);
    EXPECT_EQ(param(mask_mode).properties.get_int(kOfxParamPropEnabled), 1);
    EXPECT_TRUE(render(0.0).halation_options.enabled);

    press("allDisableButton");
    // The button has to clear the checkbox's own value and not just the State, since a later
    // render takes Enabled from the parameter.
    EXPECT_FALSE(std::get<std::vector<int>>(param(enabled).value.at(0.0)).front());
    EXPECT_FALSE(current_state().halation_options.enabled);
    EXPECT_EQ(param(mask_mode).properties.get_int(kOfxParamPropEnabled), 0);
    EXPECT_FALSE(render(0.0).halation_options.enabled);
}

// A dim frame with a bright block and a coloured light.
ofxhost::RgbaFrame lights() {
    ofxhost::RgbaFrame frame(96, 54);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            // Four floats a pixel, row after row: x 30, y 20 starts at float (20 * 96 + 30) * 4 =
            // 7800.
            float* p = &frame.pixels[(static_cast<std::size_t>(y) * frame.width + x) * 4];
            // The block covers 6 by 6 pixels and the spot 3 by 3, well apart, so no pixel belongs
            // to both.
            const bool block = x >= 30 && x < 36 && y >= 20 && y < 26;
            const bool spot = x >= 70 && x < 73 && y >= 40 && y < 43;
            // Outside the lights, red grows with x from 0.05 to 0.24 and green with y from 0.04 to
            // about 0.2. Neighbouring pixels thus differ, and a shifted or flipped frame would not
            // match.
            p[0] = block ? 6.0f : (spot ? 2.0f : 0.05f + 0.002f * x);
            p[1] = block ? 5.0f : (spot ? 3.0f : 0.04f + 0.003f * y);
            p[2] = block ? 4.0f : (spot ? 8.0f : 0.06f);
            p[3] = 1.0f;
        }
    }
    return frame;
}

TEST_F(HalationContextTest, ARenderThroughTheHostChangesTheFrameAsTheLoneKernelDoes) {
    set_bool(enabled, true);
    // A failed ASSERT in a helper returns from that helper alone; the wrapper stops this test too.
    ASSERT_NO_FATAL_FAILURE(leave_the_sections_alone());

    const ofxhost::RgbaFrame source = lights();
    const ofxhost::FrameResult result = ofxhost::render_frame(*created, source);
    ASSERT_FALSE(result.failed()) << result.error_text();

    // The kernel gets the State the plug-in itself renders with, so a difference in the pixels
    // can't come from parameters read in another way.
    const State rendered = render(0.0);
    ASSERT_TRUE(rendered.halation_options.enabled);
    const std::vector<float> expected = lone_kernel_frame(source, [&](const void* stream,
                                                                      const auto& in,
                                                                      const auto& out) {
        talvoren::HalationKernel(stream, rendered, nullptr, nullptr, false, "").process(in, out);
    });

    // The plug-in holds the frame in halves and the mixer's result is stored in halves too: two
    // roundings of 2^-11 of the value.
    std::size_t changed = 0;
    // Two roundings of 2^-11 make 2^-10, or 1/1024: an expected 6.0 may be off by about 0.0059.
    // The added 1e-6 leaves room near zero, where the relative part vanishes.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_NEAR(result.output.pixels[i], expected[i], std::abs(expected[i]) / 1024 + 1e-6)
            << "float " << i;
        changed += expected[i] != source.pixels[i] ? 1 : 0;
    }
    // Guards against a match that proves nothing: if the kernel returned its input, both frames
    // could agree without any halation. Of the 96 * 54 * 4 = 20736 floats, more than 5184 must
    // differ from the source.
    EXPECT_GT(changed, expected.size() / 4);
}

}  // namespace
