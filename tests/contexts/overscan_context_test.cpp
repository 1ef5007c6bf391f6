#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofxhost/frame_render.h"
#include "ofxsupport/ofx_names.h"
#include "states/state.h"
#include "tests/contexts/section_fixture.h"

namespace {

using talvoren::State;
using Strings = std::vector<std::string>;

constexpr std::uint32_t with_overscan = 0x200805;

constexpr char gate_selector[] = "overscanGateSelector";
constexpr char shape_selector[] = "overscanGateShapeShapeSelector";
constexpr char perforation[] = "overscanPerforationType";
constexpr char orientation[] = "overscanOrientation";
constexpr char exposure[] = "overscanExposure";
constexpr char scale[] = "overscanScale";
constexpr char defocus[] = "overscanGateDefocus";
constexpr char static_gate[] = "overscanGateChangingOn";
constexpr char flip[] = "overscanFlip";
constexpr char enabled[] = "overscanEnabled";

const Strings gate_ids = {"film_gates_super_8mm_133",
                          "film_gates_standard_16mm_137",
                          "film_gates_super_16mm_166",
                          "film_gates_ultra_16mm_185",
                          "film_gates_academy_super_35mm_137",
                          "film_gates_widescreen_35mm_185",
                          "film_gates_ultra_panavision_65mm_276"};

// The plug-in with the overscan section as well.
class OverscanContextTest : public SectionFixture {
  protected:
    OverscanContextTest() {
        described_features = with_overscan;
        features = with_overscan;
    }

    std::string value_of(const char* name) {
        return std::get<std::string>(param(name).value.at(0.0));
    }
    void choose(const char* name, int option) {
        ASSERT_EQ(ofxhost::user_edit(*plugin, effect(), name, std::vector<int>{option}, 0.0),
                  kOfxStatOK);
    }
};

TEST_F(OverscanContextTest, SevenGatesSuper35ByDefaultOnItsFirstShape) {
    const ofxhost::PropertySet& gates = param(gate_selector).properties;
    EXPECT_EQ(gates.get_strings(kOfxParamPropChoiceEnum), gate_ids);
    EXPECT_EQ(gates.get_strings(kOfxParamPropChoiceOption),
              (Strings{"Super 8mm 1.33:1", "Standard 16mm 1.37:1", "Super 16mm 1.66:1",
                       "Ultra 16mm 1.85:1", "Super 35mm 1.37:1", "Widescreen 35mm 1.85:1",
                       "Ultra Panavision 65mm 2.76:1"}));
    EXPECT_EQ(gates.get_string(kOfxParamPropDefault), "film_gates_academy_super_35mm_137");
    EXPECT_EQ(value_of(gate_selector), "film_gates_academy_super_35mm_137");

    const ofxhost::PropertySet& shapes = param(shape_selector).properties;
    EXPECT_EQ(shapes.get_strings(kOfxParamPropChoiceEnum),
              (Strings{"film_gate_neat_normal", "film_gate_neat_sharp", "film_gate_neat_rounded",
                       "film_gate_empty"}));
    EXPECT_EQ(shapes.get_strings(kOfxParamPropChoiceOption),
              (Strings{"Neat Normal", "Neat Sharp", "Neat Rounded", "OFF"}));
    EXPECT_EQ(value_of(shape_selector), "film_gate_neat_normal");

    EXPECT_EQ(param(perforation).properties.get_strings(kOfxParamPropChoiceOption),
              (Strings{"Negative", "Positive", "OFF"}));
    EXPECT_EQ(param(orientation).properties.get_strings(kOfxParamPropChoiceOption),
              (Strings{"Vertical", "Horizontal"}));
    EXPECT_EQ(labels("overscanName"), Strings(3, "Overscan"));
}

TEST_F(OverscanContextTest, AGateChangeResetsTheShapeAndIsStoredAtOnce) {
    set_string(shape_selector, "film_gate_neat_rounded");
    EXPECT_EQ(render(0.0).overscan.gate_shape_id, "film_gate_neat_rounded");
    set_string(gate_selector, "film_gates_super_16mm_166");
    EXPECT_EQ(current_state().overscan.id, "film_gates_super_16mm_166");
    EXPECT_EQ(value_of(shape_selector), "film_gate_neat_normal");
    EXPECT_EQ(param(shape_selector).properties.get_strings(kOfxParamPropChoiceEnum)[1],
              "film_gate_neat_Sharp");
    EXPECT_EQ(render(0.0).overscan.gate_shape_id, "film_gate_neat_normal");
}

TEST_F(OverscanContextTest, EveryParameterLandsInItsFieldAtRender) {
    expect_fields_at_render(section_fields::overscan());
    set_bool(enabled, false);
    EXPECT_FALSE(current_state().overscan.enabled);
}

TEST_F(OverscanContextTest, AChoiceOutsideItsOptionsKeepsTheField) {
    previous_state().overscan.perforation_mode = 1;
    previous_state().overscan.film_orientation = 1;
    param(perforation).value.set(std::vector<int>{3}, 0.0);
    param(orientation).value.set(std::vector<int>{-1}, 0.0);
    const talvoren::states::Overscan o = render(0.0).overscan;
    EXPECT_EQ(o.perforation_mode, 1);
    EXPECT_EQ(o.film_orientation, 1);
}

TEST_F(OverscanContextTest, DisableSwitchesTheSectionOff) {
    set_bool(enabled, true);
    press("allDisableButton");
    EXPECT_EQ(std::get<std::vector<int>>(param(enabled).value.at(0.0)), std::vector<int>{0});
    EXPECT_FALSE(render(0.0).overscan.enabled);
}

TEST_F(OverscanContextTest, ARenderThroughTheHostFramesThePictureInTheGate) {
    set_bool(enabled, true);
    choose(perforation, 2);
    ASSERT_NO_FATAL_FAILURE(leave_the_sections_alone());
    ofxhost::RgbaFrame source(96, 54);
    for (std::size_t i = 0; i < source.pixels.size(); ++i) {
        source.pixels[i] = i % 4 == 3 ? 1.0f : 0.5f;
    }
    const ofxhost::FrameResult result = ofxhost::render_frame(*created, source);
    ASSERT_FALSE(result.failed()) << result.error_text();
    // Left of the Super 35mm opening (620 of 4096) the gate covers the picture; the centre shows
    // it.
    auto red_at = [&](std::size_t x, std::size_t y) {
        return result.output.pixels[(y * 96 + x) * 4];
    };
    EXPECT_LT(red_at(3, 27), 0.05f);
    EXPECT_NEAR(red_at(48, 27), 0.5f, 0.01f);
}

}  // namespace
