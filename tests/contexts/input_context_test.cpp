#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "ofxsupport/ofx_names.h"
#include "processor/stream_input_plugin.h"
#include "states/state.h"
#include "tests/contexts/contexts_fixture.h"

namespace {

using talvoren::EmbeddedLut3D;
using talvoren::State;
using talvoren::StreamSpace;

// The plug-in and this program each hold the embedded tables, at their own addresses: a space
// the plug-in chose is compared with this program's by the tables' samples.
bool same_table(const EmbeddedLut3D& a, const EmbeddedLut3D& b) {
    const std::size_t count = static_cast<std::size_t>(a.size) * a.size * a.size * a.channels;
    return a.present == b.present && a.size == b.size && a.channels == b.channels &&
           std::equal(a.samples, a.samples + count, b.samples);
}

testing::AssertionResult same_space(const StreamSpace& actual, const StreamSpace& expected) {
    if (actual.type == expected.type && actual.expandable == expected.expandable &&
        actual.id == expected.id && actual.name == expected.name &&
        actual.transform_func == expected.transform_func &&
        actual.transform_lut.is_identity == expected.transform_lut.is_identity &&
        same_table(actual.transform_lut.forward, expected.transform_lut.forward) &&
        same_table(actual.transform_lut.inverse, expected.transform_lut.inverse)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "space " << actual.id << " is not " << expected.id;
}

class InputContextTest : public ContextsFixture {};

TEST_F(InputContextTest, DefringeSlidersAndCheckboxLandInTheStateAtRender) {
    const talvoren::states::CAReduction before = current_state().input.ca_reduction;
    set_double("cameraCAReductionAmount", 21.0);
    set_double("cameraCAReductionDetails", 0.0);
    set_bool("inputEnabled", true);
    // Changes alone leave the State alone; the render reads the parameters.
    EXPECT_EQ(current_state().input.ca_reduction, before);

    const State rendered = render(0.0);
    EXPECT_EQ(rendered.input.ca_reduction.amount.value, 21.0f);
    EXPECT_EQ(rendered.input.ca_reduction.details.value, 0.0f);
    EXPECT_TRUE(rendered.input.ca_reduction.enabled);
}

TEST_F(InputContextTest, WithoutTheSourceChoiceTheSpaceIsTheListsDefaultAtEveryRender) {
    const talvoren::processor::video::StreamInputPlugin spaces;
    // The State the next render starts from.
    previous_state().input.space.id = "elsewhere";
    previous_state().film.compression_enabled = false;
    const State rendered = render(0.0);
    EXPECT_TRUE(same_space(rendered.input.space, spaces.get_space(-1)));
    EXPECT_TRUE(same_space(rendered.input.working_space, spaces.get_space(-1)));
    EXPECT_TRUE(rendered.film.compression_enabled);
}

// The input section with the camera compensations too.
class CameraInputContextTest : public ContextsFixture {
  protected:
    CameraInputContextTest() {
        described_features = 0x807;
        features = 0x807;
    }
};

TEST_F(CameraInputContextTest, CompensationsLandInTheStateAtRender) {
    set_double("cameraExposureComp", 1.0);
    set_double("inputTemperature", -40.0);
    set_double("inputTint", 15.0);
    const State rendered = render(0.0);
    EXPECT_EQ(rendered.input.camera.exposure.compensation, 0.25f);
    EXPECT_EQ(rendered.input.wb.temperature.value, -40.0f);
    EXPECT_EQ(rendered.input.wb.tint.value, 15.0f);
    EXPECT_EQ(param("cameraExposureComp").properties.get_int(kOfxParamPropSecret), 0);
}

TEST_F(CameraInputContextTest, TheChosenSourceBecomesTheInputSpace) {
    // The list as the plug-in built it after its load; this program's own list may hold more.
    const std::vector<std::string> offered =
        param("inputSource").properties.get_strings(kOfxParamPropChoiceEnum);
    ASSERT_GT(offered.size(), 1u);
    const talvoren::processor::video::StreamInputPlugin spaces;
    const talvoren::StreamSpace& last = spaces.get_space(spaces.find_by_id(offered.back()));
    ASSERT_EQ(last.id, offered.back());
    set_string("inputSource", last.id);
    const State rendered = render(0.0);
    EXPECT_TRUE(same_space(rendered.input.space, last));
    EXPECT_TRUE(same_space(rendered.input.working_space, spaces.get_space(-1)));
}

}  // namespace
