/*
 * Checks the export section twice over: its parameters as described, against a table of expected
 * rows, and the State fields a render fills from them. One feature mask serves both the describe
 * and the instance, so the instance finds each parameter it reads. The last test covers a size
 * index that matches no option.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ofxsupport/ofx_names.h"
#include "states/state.h"
#include "tests/contexts/section_fixture.h"

namespace {

using talvoren::State;

// The base mask 0x805 with bit 0x20000 added.
constexpr std::uint32_t with_export = 0x20805;
constexpr char group_id[] = "exportGroup";
constexpr char disable_input[] = "exportDisableInputTransform";
constexpr char size[] = "sizeSelector";

class ExportContextTest : public SectionFixture {
  protected:
    ExportContextTest() {
        described_features = with_export;
        features = with_export;
    }
};

TEST_F(ExportContextTest, DescribesTheExportSettingsAndButtonInAClosedGroup) {
    const ParamTable rows{
        group(group_id, Labels(3, "Cubewright"), "Cubewright Group", false),
        checkbox(disable_input, group_id, Labels(3, "Disable Input Transform"), 0)
            .with({{kOfxParamPropEvaluateOnChange, 0}}),
        choice(size, group_id, "LUT Size", "LUT Size", {"Small (17x17x17)", "Normal (33x33x33)"}, 0)
            .with({{kOfxParamPropEvaluateOnChange, 0}, {kOfxParamPropAnimates, 0}}),
        button("exportButton", group_id, "Export LUT",
               "LUT includes all currently enabled plugin settings (except Grain, Bloom, "
               "Halation and Vignette effects).")
            .with({{kOfxParamPropEnabled, 1}}),
    };
    expect_section(effect().params(), rows);
}

TEST_F(ExportContextTest, EveryParameterLandsInItsFieldAtRender) {
    // Two passes with different values show that the fields follow the parameters: a field stuck
    // at one value would fail one of them.
    const std::span<const FieldRow> ticked = section_fields::export_ticked();
    expect_fields_at_render(ticked);
    // The box works in reverse: 0, unticked, must give 1.0, the camera profile enabled in the
    // export. The lambdas return double so that flags and numbers can share one row type.
    const FieldRow unticked[] = {
        {disable_input, std::vector<int>{0}, 1.0,
         [](const State& s) -> double { return s.export_options.enabled.camera_profile; }},
        {size, std::vector<int>{0}, 0.0,
         [](const State& s) -> double { return s.export_options.options.resolution; }},
    };
    expect_fields_at_render(unticked);
}

TEST_F(ExportContextTest, ASizeIndexWithoutAnOptionKeepsTheStatesResolution) {
    // The value 1 differs from the first option's 0, so falling back to that option would show up.
    previous_state().export_options.options.resolution = 1;
    // The selector has two options, so 0 and 1 are valid; 2 is one past the end and -1 lies below
    // the start.
    for (const int index : {2, -1}) {
        param(size).value.set(std::vector<int>{index}, 0.0);
        EXPECT_EQ(render(0.0).export_options.options.resolution, 1) << index;
    }
}

}  // namespace
