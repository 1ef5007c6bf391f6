/*
 * Describes the built bundle through the test host and checks the parameter descriptors the filter
 * context then holds. Each test starts from a fresh describe in SetUp, looks parameters up by name
 * and compares them with a row of expected texts and numbers, or property by property where no row
 * type fits. The last test also pins which parameters are absent and the order in which the
 * sections stand on the page. The tests edit no value and render nothing, so they cover only what
 * a host sees at describe time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofxsupport/ofx_names.h"
#include "tests/contexts/filter_plugin_fixture.h"

// The sections' parameters as the built bundle describes them to our host.

namespace {

using Strings = std::vector<std::string>;

class ContextsDescribeTest : public FilterPluginFixture {
  protected:
    // Googletest calls this before each test, so no test depends on what another described.
    // is_described follows the plugin pointer, so it may only be used after this has run.
    void SetUp() override { describe(host.open(BUNDLE_DIR), bloom_plugin_id); }

    // The lookup result becomes a bool, so an unknown name gives false. That lets a test ask about
    // a parameter that is meant to be missing.
    bool is_described(const std::string& name) {
        return plugin->context_descriptor(kOfxImageEffectContextFilter).params().find(name);
    }
};

// A row reads: id, parent group, label, hint, default, minimum, maximum. The threshold row
// therefore expects "Highlights" with a default of 80 in the range 0 to 100. Changing a default in
// a section means changing its row here as well.
TEST_F(ContextsDescribeTest, SlidersCarryTheirTextsDefaultsAndRanges) {
    const SliderRow sliders[] = {
        {"cameraCAReductionAmount", "inputGroup", "Defringe",
         "Apply Purple Defringe (Chromatic Aberrations Reduction)", 50, 0, 100},
        {"cameraCAReductionDetails", "inputGroup", "Defringe Radius",
         "Apply Purple Defringe (Chromatic Aberrations Details)", 50, 0, 100},
        {"bloomHighlightsThreshold", "bloomGroup", "Highlights", "Apply Highlights Threshold", 80,
         0, 100},
        {"bloomFalloff", "bloomGroup", "Source Limiter", "Apply Source Limiter Level", 30, 0, 100},
        {"bloomDetails", "bloomGroup", "Details", "Apply Details Filter", 50, 0, 100},
        {"bloomDiffusionDepth", "bloomGroup", "Diffusion", "Apply Diffusion Depth", 70, 0, 100},
        {"bloomAmplifyBrightness", "bloomGroup", "Amplify", "Apply Amplify Emitter Brightness", 50,
         0, 100},
        {"bloomLightsMaskLevel", "bloomGroup", "Save Lights", "Apply Save Lights Level", 100, 0,
         100},
        {"bloomSaturation", "bloomGroup", "Saturation", "Apply Bloom Saturation Level", 100, 0,
         100},
        {"bloomImpact", "bloomGroup", "Impact", "Apply Bloom Impact", 60, 0, 100},
    };
    for (const SliderRow& s : sliders) {
        expect_slider(described(s.name), s);
    }
}

// The two numbers closing a row are the default and the animates flag. "bloomCorrectionEnabled"
// has 1, 0: it starts ticked and takes no keys.
TEST_F(ContextsDescribeTest, CheckboxesAreNotAnimatedAndOnlyBloomStartsOn) {
    const CheckboxRow boxes[] = {
        {"inputEnabled", "inputGroup", "Defringe Enabled", 0, 0},
        {"bloomMaskMode", "bloomGroup", "Mask Mode", 0, 0},
        {"bloomCorrectionEnabled", "bloomGroup", "Enabled", 1, 0},
    };
    for (const CheckboxRow& box : boxes) {
        expect_checkbox(described(box.name), box);
    }
}

TEST_F(ContextsDescribeTest, TheBloomSelectorHasNoOptionsUntilAnInstanceBuildsThem) {
    const auto& p = described("bloomProfileSelector");
    // A string choice stores the chosen option's enum string as its value, not an index, so
    // inserting or reordering options does not shift a saved choice.
    EXPECT_EQ(p.get_string(kOfxParamPropType), kOfxParamTypeStrChoice);
    // Strings(3, "Profile") is three copies of one text, one for each label length a parameter
    // carries.
    EXPECT_EQ(described_labels("bloomProfileSelector"), Strings(3, "Profile"));
    EXPECT_EQ(p.get_string(kOfxParamPropHint), "Choose Bloom Profile");
    EXPECT_EQ(p.get_string(kOfxParamPropScriptName), "bloomProfileSelector");
    EXPECT_EQ(p.get_string(kOfxParamPropParent), "bloomGroup");
    EXPECT_EQ(p.get_int(kOfxParamPropAnimates), 0);
    EXPECT_EQ(p.get_int(kOfxParamPropEvaluateOnChange), 1);
    // A dimension of 0 means the enum list holds no entries: the descriptor offers nothing to
    // choose yet.
    EXPECT_EQ(p.get_dimension(kOfxParamPropChoiceEnum), 0);
}

// Secret keeps the ids out of the user's sight, while the persistent flag has the host save them
// with the project. Both are needed: without the second, the ids would be lost on reload.
TEST_F(ContextsDescribeTest, TheCameraIdsAreHiddenPersistentStrings) {
    for (const char* name : {"inputVendorId", "inputModelId", "inputFormatId"}) {
        // The checks below carry no message of their own, so the trace is what tells which of the
        // three ids failed.
        SCOPED_TRACE(name);
        const auto& p = described(name);
        EXPECT_EQ(p.get_string(kOfxParamPropType), kOfxParamTypeString);
        EXPECT_EQ(p.get_string(kOfxParamPropDefault), "");
        EXPECT_EQ(p.get_int(kOfxParamPropAnimates), 0);
        EXPECT_EQ(p.get_int(kOfxParamPropPersistant), 1);
        EXPECT_EQ(p.get_int(kOfxParamPropSecret), 1);
        EXPECT_EQ(p.get_string(kOfxParamPropParent), "inputGroup");
    }
}

TEST_F(ContextsDescribeTest, GroupsAndPageOrderWithTheDefringeOnly) {
    EXPECT_EQ(described_labels("bloomGroup"), Strings(3, "Bloom"));
    EXPECT_EQ(described("bloomGroup").get_string(kOfxParamPropHint), "Bloom");
    EXPECT_EQ(described_labels("inputGroup"),
              (Strings{"Input", "Input", "Processing Input Timeline"}));
    EXPECT_EQ(described("inputGroup").get_string(kOfxParamPropHint), "Input");
    // The mask of this plug-in brings the input section for the defringe alone, so the source,
    // exposure, temperature, tint and camera choice parameters must not be defined, nor the
    // download button.
    for (const char* absent :
         {"inputSource", "cameraExposureComp", "inputTemperature", "inputTint", "inputVendor",
          "inputModel", "inputFormat", "cameraDownloadButton"}) {
        EXPECT_FALSE(is_described(absent)) << absent;
    }
    // The 17 ids stand in page order, the input section before the bloom. The three secret ids are
    // listed too: being hidden does not take a parameter off the page.
    const Strings sections{"cameraCAReductionAmount",
                           "cameraCAReductionDetails",
                           "inputEnabled",
                           "inputVendorId",
                           "inputModelId",
                           "inputFormatId",
                           "bloomProfileSelector",
                           "bloomHighlightsThreshold",
                           "bloomFalloff",
                           "bloomDetails",
                           "bloomDiffusionDepth",
                           "bloomAmplifyBrightness",
                           "bloomLightsMaskLevel",
                           "bloomSaturation",
                           "bloomImpact",
                           "bloomMaskMode",
                           "bloomCorrectionEnabled"};
    Strings children = described("main_page").get_strings(kOfxParamPropPageChild);
    // This has to stop the test before the resize: a shorter list would be padded with empty
    // strings and the comparison would then report those instead of the real shortfall.
    ASSERT_GE(children.size(), sections.size());
    // Cuts the page to its first 17 children, so whatever follows the two sections is not compared
    // and may change freely.
    children.resize(sections.size());
    EXPECT_EQ(children, sections);
}

}  // namespace
