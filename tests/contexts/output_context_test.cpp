#include <gtest/gtest.h>

#include <vector>

#include "ofxsupport/ofx_names.h"
#include "states/state.h"
#include "tests/contexts/section_fixture.h"

namespace {

using talvoren::State;

constexpr std::uint32_t with_output = 0x10805;

class OutputContextTest : public SectionFixture {
  protected:
    OutputContextTest() {
        described_features = with_output;
        features = with_output;
    }
};

TEST_F(OutputContextTest, DescribesTheTotalImpactInAClosedGroup) {
    const ParamTable rows{
        group("outputGroup", Labels(3, "Output"), "Output Group", false),
        slider("outputImpact", "outputGroup", "Total Impact", "Apply global film impact correction",
               100, 0, 100, 1),
    };
    expect_section(effect().params(), rows);
}

TEST_F(OutputContextTest, TheImpactLandsInTheOpacityAtTheFrameTime) {
    const std::span<const FieldRow> rows = section_fields::output();
    expect_fields_at_render(rows);

    ofxhost::Param& impact = param("outputImpact");
    impact.value.set_key(0.0, std::vector<double>{20.0});
    impact.value.set_key(10.0, std::vector<double>{60.0});
    EXPECT_EQ(render(5.0).output.opacity.value, 40.0f);
}

// An instance whose host lacks the slider.
class OutputWithoutItsSliderTest : public OutputContextTest {
  protected:
    OutputWithoutItsSliderTest() { described_features = 0x805; }
};

TEST_F(OutputWithoutItsSliderTest, RendersWithTheFullImpact) {
    previous_state().output.opacity.value = 30.0f;
    EXPECT_EQ(render(0.0).output.opacity.value, 100.0f);
}

}  // namespace
