#include <gtest/gtest.h>

#include "processor/stream_input_plugin.h"
#include "states/state.h"
#include "tests/contexts/contexts_fixture.h"

namespace {

using talvoren::State;

class InputContextTest : public ContextsFixture {};

TEST_F(InputContextTest, DefringeSlidersAndCheckboxLandInTheStateAtRender) {
    set_double("cameraCAReductionAmount", 21.0);
    set_double("cameraCAReductionDetails", 0.0);
    set_bool("inputEnabled", true);
    // Changes alone leave the State alone; the render reads the parameters.
    EXPECT_EQ(instance().current_state.input.ca_reduction,
              talvoren::default_state().input.ca_reduction);

    const State rendered = instance().render(0.0);
    EXPECT_EQ(rendered.input.ca_reduction.amount.value, 21.0f);
    EXPECT_EQ(rendered.input.ca_reduction.details.value, 0.0f);
    EXPECT_TRUE(rendered.input.ca_reduction.enabled);
}

TEST_F(InputContextTest, WithoutTheSourceChoiceTheSpaceIsTheListsDefaultAtEveryRender) {
    const talvoren::processor::video::StreamInputPlugin spaces;
    instance().current_state.input.space.id = "elsewhere";
    instance().current_state.film.compression_enabled = false;
    const State rendered = instance().render(0.0);
    EXPECT_EQ(rendered.input.space, spaces.get_space(-1));
    EXPECT_EQ(rendered.input.working_space, spaces.get_space(-1));
    EXPECT_TRUE(rendered.film.compression_enabled);
}

class CameraInputContextTest : public ContextsFixture {
  protected:
    CameraInputContextTest() { plugin_id = contexts_test::camera_plugin_id; }
};

TEST_F(CameraInputContextTest, CompensationsLandInTheStateAtRender) {
    set_double("cameraExposureComp", 1.0);
    set_double("inputTemperature", -40.0);
    set_double("inputTint", 15.0);
    const State rendered = instance().render(0.0);
    EXPECT_EQ(rendered.input.camera.exposure.compensation, 0.25f);
    EXPECT_EQ(rendered.input.wb.temperature.value, -40.0f);
    EXPECT_EQ(rendered.input.wb.tint.value, 15.0f);
    EXPECT_EQ(param("cameraExposureComp").properties.get_int(kOfxParamPropSecret), 0);
}

TEST_F(CameraInputContextTest, TheChosenSourceBecomesTheInputSpace) {
    const talvoren::processor::video::StreamInputPlugin spaces;
    ASSERT_GT(spaces.space_count(), 1u);
    const talvoren::StreamSpace& last = spaces.get_space(spaces.space_count() - 1);
    set_string("inputSource", last.id);
    const State rendered = instance().render(0.0);
    EXPECT_EQ(rendered.input.space, last);
    EXPECT_EQ(rendered.input.working_space, spaces.get_space(-1));
}

}  // namespace
