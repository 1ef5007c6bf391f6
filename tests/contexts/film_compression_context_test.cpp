/*
 * Checks the film compression section from describe to render: its table of parameters, the fields
 * they land in, the frame time Enabled is read at, and the disable button. Two derived fixtures
 * change the setup in their constructors, one by adding the section's bit to the second mask, the
 * other by giving the host only one of the sliders. Between them they show where Enabled gets its
 * value and what a missing parameter does.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ofxsupport/ofx_names.h"
#include "states/state.h"
#include "tests/contexts/section_fixture.h"

namespace {

using talvoren::State;

// The base mask 0x805 with the section's bit, 0x40000, added.
constexpr std::uint32_t with_compression = 0x40805;
constexpr char group_id[] = "filmCompressionGroup";
constexpr char enabled[] = "filmCompressionGroupEnabled";

class FilmCompressionContextTest : public SectionFixture {
  protected:
    FilmCompressionContextTest() {
        described_features = with_compression;
        features = with_compression;
    }
};

TEST_F(FilmCompressionContextTest, DescribesFourSlidersAndEnabled) {
    // The step is the float 0.1 widened.
    const double step = static_cast<double>(0.1f);
    // The step has to be widened from float: it is about 0.1000000015, so an exact comparison with
    // the double 0.1 would fail. White Point is the one slider with a range of its own, 50 to 120.
    const ParamTable rows{
        group(group_id, {"Film Compression", "Film Compression", "Processing Film Compression"},
              "Film Compression", false),
        slider("compressionLevel", group_id, "Impact", "Impact", 60, 0, 100, step),
        slider("compressionWhitePoint", group_id, "White Point", "White Point", 100, 50, 120, step),
        slider("compressionToneRange", group_id, "Tonal Range", "Tonal Range", 30, 0, 100, step),
        slider("compressionPreserveSaturation", group_id, "Color Density", "Color Density", 50, 0,
               100, step),
        checkbox(enabled, group_id, Labels(3, "Enabled"), 0),
    };
    expect_section(effect().params(), rows);
}

// The section's own bit in the second mask does not turn its Enabled on.
class FilmCompressionEnabledByDefaultTest : public FilmCompressionContextTest {
  protected:
    // 0x800 with the section's bit 0x40000 added. The base constructor has already set the other
    // two masks, which stay as they are.
    FilmCompressionEnabledByDefaultTest() { second_features = 0x40800; }
};

TEST_F(FilmCompressionEnabledByDefaultTest, EnabledStillDefaultsToTheRecord) {
    EXPECT_EQ(param(enabled).properties.get_int(kOfxParamPropDefault), 0);
}

TEST_F(FilmCompressionContextTest, EveryParameterLandsInItsFieldAtRender) {
    const std::span<const FieldRow> rows = section_fields::film_compression();
    expect_fields_at_render(rows);
}

TEST_F(FilmCompressionContextTest, EnabledIsReadAtTheFrameTime) {
    ofxhost::Param& checkbox = param(enabled);
    checkbox.value.set_key(0.0, std::vector<int>{0});
    checkbox.value.set_key(10.0, std::vector<int>{1});
    // Rendering time 10 before time 0 also shows that an enabled result does not stick to a later
    // render of an earlier frame.
    EXPECT_TRUE(render(10.0).film_compression.enabled);
    EXPECT_FALSE(render(0.0).film_compression.enabled);
}

TEST_F(FilmCompressionContextTest, DisableSwitchesTheSectionOff) {
    // Ticked first, since the box defaults to 0 and the checks below would otherwise pass without
    // the button doing anything.
    set_bool(enabled, true);
    press("allDisableButton");
    EXPECT_EQ(int_value(enabled), 0);
    EXPECT_FALSE(current_state().film_compression.enabled);
}

// An instance whose host carries one slider of the section only.
class FilmCompressionWithoutEnabledTest : public FilmCompressionContextTest {
  protected:
    // The host describes nothing of the section, while the instance's mask, set in the base class,
    // still has the bit. The context is therefore made and finds only what define_host_params
    // adds.
    FilmCompressionWithoutEnabledTest() { described_features = 0x805; }
    void define_host_params() override {
        bundle.define_param(kOfxImageEffectContextFilter, kOfxParamTypeDouble, "compressionLevel");
    }
};

TEST_F(FilmCompressionWithoutEnabledTest, TheSectionIsOffAndTheMissingSlidersKeepTheirFields) {
    set_double("compressionLevel", 5.0);
    // Enabled starts as true so that the check can tell "switched off" from "left alone". A
    // missing box turns the section off, but a missing slider keeps its field: range stays 70,
    // while impact takes the 5 of the one slider present.
    previous_state().film_compression.enabled = true;
    previous_state().film_compression.range.value = 70.0f;
    const talvoren::states::FilmCompression c = render(0.0).film_compression;
    EXPECT_FALSE(c.enabled);
    EXPECT_EQ(c.impact.value, 5.0f);
    EXPECT_EQ(c.range.value, 70.0f);
}

}  // namespace
