/*
 * Pins down how the plug-in describes the vignette's parameters to a host and how their values
 * reach State::vignette_options at render. The fixture fixes the feature masks in its constructor
 * and the host options in SetUp, and derived fixtures vary one of these to stand for another kind
 * of host. The render tests edit or key parameters, set fields of previous_state() where the
 * starting values matter, and then read the State that render() returns. One test goes on to the
 * pixels and compares a whole frame rendered through the host with the vignette kernel run by
 * itself on the same State.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernels/vignette/vignette_kernel.h"
#include "ofxhost/frame_render.h"
#include "ofxsupport/ofx_names.h"
#include "states/state.h"
#include "tests/contexts/section_fixture.h"

namespace {

using talvoren::State;
using talvoren::states::Vignette;
using Strings = std::vector<std::string>;

constexpr std::uint32_t with_vignette = 0x1805;

constexpr char exposure[] = "vignetteExposure";
constexpr char size[] = "vignetteGradientSize";
constexpr char feather[] = "vignetteGradientFeather";
constexpr char interaction[] = "vignettePositionInteraction";
constexpr char ratio[] = "vignetteRatio";
constexpr char position[] = "vignettePosition";
constexpr char mask_mode[] = "vignetteMaskMode";
constexpr char enabled[] = "vignetteEnabled";

// The plug-in with the vignette section as well; `host_handles` says whether the host draws its
// own handle for 2D positions.
class VignetteContextTest : public SectionFixture {
  protected:
    VignetteContextTest() {
        described_features = with_vignette;
        features = with_vignette;
    }
    // The options are copied, changed in one field and put back before the base SetUp, so whatever
    // that sets up already meets the chosen host. A derived SetUp that changes other options first
    // keeps them, as only the handle field is overwritten here.
    void SetUp() override {
        ofxhost::HostOptions options = host.options();
        options.host_overlay_handles = host_handles;
        host.set_options(std::move(options));
        ContextsFixture::SetUp();
    }

    // Read once, in SetUp, so a derived fixture has to set it in its constructor; a change in a
    // test body comes too late.
    bool host_handles = false;
};

TEST_F(VignetteContextTest, TheSlidersCarryTheirTextsDefaultsAndRanges) {
    // The three numbers that end a row are the default, the minimum and the maximum: exposure
    // starts at -0.25 within -2 to 2.
    const SliderRow sliders[] = {
        {exposure, "vignetteGroup", "Exposure", "Apply Vignette Exposure", -0.25, -2, 2},
        {size, "vignetteGroup", "Size", "Apply Vignette Size", 50, 0, 100},
        {feather, "vignetteGroup", "Feather", "Apply Vignette Feather", 100, 0, 100},
        {ratio, "vignetteGroup", "Aspect Ratio", "Apply Vignette Aspect Ratio", 0, -100, 100},
    };
    for (const SliderRow& s : sliders) {
        expect_slider(param(s.name).properties, s);
    }
}

TEST_F(VignetteContextTest, TheCheckboxesTheCentreTheGroupAndThePageOrder) {
    EXPECT_EQ(labels("vignetteGroup"), Strings(3, "Vignette"));
    EXPECT_EQ(param("vignetteGroup").properties.get_string(kOfxParamPropHint), "Vignette");

    // Animates is our host's default where the context leaves it alone.
    const struct {
        CheckboxRow row;
        int secret;
    } boxes[] = {
        {{interaction, "vignetteGroup", "Interaction", 0, 1}, 1},
        {{mask_mode, "vignetteGroup", "Mask Mode", 0, 1}, 0},
        {{enabled, "vignetteGroup", "Enabled", 0, 0}, 0},
    };
    // Interaction is the one checkbox expected to be secret. The trace names the box, since the
    // checks inside the loop share their lines.
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.row.name);
        const ofxhost::PropertySet& p = param(box.row.name).properties;
        expect_checkbox(p, box.row);
        EXPECT_EQ(p.get_string(kOfxParamPropHint), "");
        EXPECT_EQ(p.get_int(kOfxParamPropSecret), box.secret);
    }

    const ofxhost::PropertySet& centre = param(position).properties;
    EXPECT_EQ(centre.get_string(kOfxParamPropType), kOfxParamTypeDouble2D);
    // The label alone is set; the short and long ones stay the host's.
    EXPECT_EQ(labels(position), (Strings{"Center", position, position}));
    EXPECT_EQ(centre.get_string(kOfxParamPropHint), "Position of Vignette Center");
    EXPECT_EQ(centre.get_string(kOfxParamPropDoubleType), kOfxParamDoubleTypeXYAbsolute);
    EXPECT_EQ(centre.get_string(kOfxParamPropDefaultCoordinateSystem),
              kOfxParamCoordinatesNormalised);
    EXPECT_EQ(centre.get_doubles(kOfxParamPropDefault), (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(centre.get_string(kOfxParamPropParent), "vignetteGroup");
    // Follows the host: 0 here, where host_handles is false, and 1 in VignetteWithHostHandleTest.
    EXPECT_EQ(centre.get_int(kOfxParamPropUseHostOverlayHandle), 0);

    // The page has to list these eight one after another from the exposure on, so a reordered
    // parameter, or a new one put between them, fails the check even if each is described
    // correctly.
    const Strings section{exposure, size,     feather,   interaction,
                          ratio,    position, mask_mode, enabled};
    EXPECT_EQ(children_from(param("main_page").properties, exposure, section.size()), section);
}

class VignetteWithHostHandleTest : public VignetteContextTest {
  protected:
    VignetteWithHostHandleTest() { host_handles = true; }
};

TEST_F(VignetteWithHostHandleTest, TheCentreAsksForTheHostsHandle) {
    EXPECT_EQ(param(position).properties.get_int(kOfxParamPropUseHostOverlayHandle), 1);
}

// The rows are shared with the test of the whole plug-in, so a new vignette parameter is covered
// by adding its row to section_fields::vignette().
TEST_F(VignetteContextTest, EveryParameterLandsInItsFieldAtRender) {
    const std::span<const FieldRow> rows = section_fields::vignette();
    for (const FieldRow& row : rows) {
        // A fatal failure inside the helper ends only the helper; the wrapper ends the test too,
        // so no later check runs on a half-edited section.
        ASSERT_NO_FATAL_FAILURE(edit(row.name, row.value, 0.0));
    }
    // Set before the render, which starts from this State and overwrites the fields that have a
    // parameter.
    previous_state().vignette_options.opacity.value = 70.0f;
    const State rendered = render(0.0);
    expect_fields(rows, rendered);
    const Vignette& v = rendered.vignette_options;
    // No parameter sets the opacity: it keeps the State's value.
    EXPECT_EQ(v.opacity.value, 70.0f);
    EXPECT_TRUE(v.available);
}

TEST_F(VignetteContextTest, SlidersAndTheCentreAreReadAtTheFrameTime) {
    ofxhost::Param& centre = param(position);
    centre.value.set_key(0.0, std::vector<double>{0.0, 0.0});
    centre.value.set_key(10.0, std::vector<double>{0.4, -0.2});
    param(size).value.set_key(0.0, std::vector<double>{10.0});
    param(size).value.set_key(10.0, std::vector<double>{30.0});
    const Vignette v = render(5.0).vignette_options;
    EXPECT_EQ(v.position.coord.x, 0.2f);
    EXPECT_EQ(v.position.coord.y, -0.1f);
    EXPECT_EQ(v.gradient.inner.value, 20.0f);
}

// Both renders are at time 10, yet the mask mode comes out as the key at 0 has it: off with keys 0
// then 1, on with keys 1 then 0. Trying both orders rules out a mode that is simply stuck at one
// value.
TEST_F(VignetteContextTest, KeysOnTheSwitchesHaveNoPerFrameEffect) {
    set_bool(enabled, true);
    ofxhost::Param& mask = param(mask_mode);
    mask.value.set_key(0.0, std::vector<int>{0});
    mask.value.set_key(10.0, std::vector<int>{1});
    EXPECT_FALSE(render(10.0).vignette_options.mask_view.mode);
    mask.value.set_key(0.0, std::vector<int>{1});
    mask.value.set_key(10.0, std::vector<int>{0});
    EXPECT_TRUE(render(10.0).vignette_options.mask_view.mode);
}

// The turn takes (x, y) to (y, -x), so (0.2, 0.1) becomes (0.1, -0.2). It needs the gate
// available, enabled and at orientation 1; the other three cases each break one of these
// conditions and get the centre as edited. The edit is made once, so the later cases also show
// that a turn is not written back into the parameter.
TEST_F(VignetteContextTest, TheFilmGateInPortraitTurnsTheCentreAQuarter) {
    ASSERT_EQ(ofxhost::user_edit(*plugin, effect(), position, std::vector<double>{0.2, 0.1}, 0.0),
              kOfxStatOK);
    const struct {
        const char* label;
        bool available;
        bool enabled;
        int orientation;
        float x;
        float y;
    } cases[] = {
        {"gate on in portrait", true, true, 1, 0.1f, -0.2f},
        {"landscape", true, true, 0, 0.2f, 0.1f},
        {"gate off", true, false, 1, 0.2f, 0.1f},
        {"gate unavailable", false, true, 1, 0.2f, 0.1f},
    };
    for (const auto& c : cases) {
        talvoren::states::Overscan& gate = previous_state().overscan;
        gate.available = c.available;
        gate.enabled = c.enabled;
        gate.film_orientation = c.orientation;
        const Vignette v = render(0.0).vignette_options;
        EXPECT_EQ(v.position.coord.x, c.x) << c.label;
        EXPECT_EQ(v.position.coord.y, c.y) << c.label;
    }
}

// The button has to reach the parameter as well as the State: the checkbox, the current State and
// the next render are checked in turn, as a checkbox left at 1 could bring the section back.
TEST_F(VignetteContextTest, DisableSwitchesTheSectionOff) {
    set_bool(enabled, true);
    press("allDisableButton");
    EXPECT_EQ(std::get<std::vector<int>>(param(enabled).value.at(0.0)), std::vector<int>{0});
    EXPECT_FALSE(current_state().vignette_options.enabled);
    EXPECT_FALSE(render(0.0).vignette_options.enabled);
}

TEST_F(VignetteContextTest, ARenderThroughTheHostChangesTheFrameAsTheLoneKernelDoes) {
    set_bool(enabled, true);
    set_double(exposure, -2.0);
    set_double(size, 20.0);
    set_double(feather, 30.0);
    // The expected frame has passed through one kernel only, so another section changing pixels
    // would break the comparison.
    ASSERT_NO_FATAL_FAILURE(leave_the_sections_alone());

    ofxhost::RgbaFrame source(64, 36);
    // Each fourth float is alpha and stays 1. The others run from 0.1 to about 0.51, and the
    // period of 4099 does not divide evenly into rows of 256 floats, so neighbouring rows differ
    // and a shifted row would show.
    for (std::size_t i = 0; i < source.pixels.size(); ++i) {
        source.pixels[i] = i % 4 == 3 ? 1.0f : 0.1f + 0.0001f * static_cast<float>(i % 4099);
    }
    const ofxhost::FrameResult result = ofxhost::render_frame(*created, source);
    ASSERT_FALSE(result.failed()) << result.error_text();

    // The kernel gets the State the plug-in itself renders with, so both frames rest on the same
    // settings.
    const State rendered = render(0.0);
    ASSERT_TRUE(rendered.vignette_options.enabled);
    const std::vector<float> expected = lone_kernel_frame(source, [&](const void* stream,
                                                                      const auto& in,
                                                                      const auto& out) {
        talvoren::VignetteKernel(stream, rendered, nullptr, nullptr, false, "").process(in, out);
    });

    // The plug-in holds the frame in halves: a rounding of 2^-11 of the value on the way in and
    // one on the way out.
    std::size_t changed = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Two roundings of 2^-11 add up to 2^-10, hence the division by 1024: a value of 0.5 may
        // be off by about 0.0005. The 1e-6 leaves some room at values near zero.
        ASSERT_NEAR(result.output.pixels[i], expected[i], std::abs(expected[i]) / 1024 + 1e-6)
            << "float " << i;
        changed += expected[i] < source.pixels[i] * 0.99f ? 1 : 0;
    }
    // Guards against two frames that agree because neither was changed: of the 9216 floats more
    // than 2304 must have been darkened by over 1%.
    EXPECT_GT(changed, expected.size() / 4);
}

// A host that predates the host-handle property draws no handle of its own.
class VignetteOnAnOlderHostTest : public VignetteContextTest {
  protected:
    // The property is made unknown before the base SetUp runs; that one reads the options back and
    // so carries the insertion along.
    void SetUp() override {
        ofxhost::HostOptions options = host.options();
        options.unknown_properties.insert(kOfxParamPropHasHostOverlayHandle);
        host.set_options(std::move(options));
        VignetteContextTest::SetUp();
    }
};

TEST_F(VignetteOnAnOlderHostTest, TheCentreKeepsToThePlugInsOwnHandle) {
    EXPECT_EQ(param(position).properties.get_int(kOfxParamPropUseHostOverlayHandle), 0);
}

// An instance whose host carries the vignette's parameters but not its Enabled checkbox.
class VignetteWithoutEnabledTest : public VignetteContextTest {
  protected:
    // Only the described mask loses the bit 0x1000 of with_vignette; the base constructor has
    // already set `features`, which keeps it. The section is thus rendered without having been
    // described, and the two checkboxes below are defined by hand.
    VignetteWithoutEnabledTest() { described_features = 0x805; }
    void define_host_params() override {
        for (const char* name : {mask_mode, interaction}) {
            bundle.define_param(kOfxImageEffectContextFilter, kOfxParamTypeBoolean, name);
        }
    }
};

// Starts from a State with both switches on, so the render has to turn them off actively. A
// missing Enabled counts as off, unlike a missing slider, and it takes the mask view with it
// although that checkbox exists and is ticked.
TEST_F(VignetteWithoutEnabledTest, NeitherTheSectionNorItsMaskViewIsOn) {
    set_bool(mask_mode, true);
    previous_state().vignette_options.enabled = true;
    previous_state().vignette_options.mask_view.mode = true;
    const Vignette v = render(0.0).vignette_options;
    EXPECT_FALSE(v.enabled);
    EXPECT_FALSE(v.mask_view.mode);
    // The sliders and the centre are missing too: their fields keep the State's values.
    EXPECT_EQ(v.gradient.inner.value, 50.0f);
    EXPECT_EQ(v.position.coord, (Vignette::Center::Coord{0.0f, 0.0f}));
}

}  // namespace
