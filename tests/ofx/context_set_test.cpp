#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ofxsupport/ofx_names.h"
#include "states/state.h"
#include "tests/contexts/contexts_fixture.h"

namespace {

// Input, bloom and the seven small sections (compression, expand, monitor, output, export,
// blur, colour checker).
constexpr std::uint32_t with_small_sections = 0xC0072815;

class SmallSectionsTogetherTest : public ContextsFixture {
  protected:
    SmallSectionsTogetherTest() {
        described_features = with_small_sections;
        features = with_small_sections;
    }
};

TEST_F(SmallSectionsTogetherTest, DescribeInTheCoresOrder) {
    // The first parameter of each section, in describe order; the bloom sits between.
    const std::vector<std::string> firsts{"compressionLevel",     "blackPoint",
                                          "bloomProfileSelector", "falseColorEnabled",
                                          "outputImpact",         "exportDisableInputTransform",
                                          "blurRRadius",          "cc_Selector"};
    std::vector<std::string> on_page;
    for (const std::string& child :
         param("main_page").properties.get_strings(kOfxParamPropPageChild)) {
        if (std::find(firsts.begin(), firsts.end(), child) != firsts.end()) {
            on_page.push_back(child);
        }
    }
    EXPECT_EQ(on_page, firsts);
}

TEST_F(SmallSectionsTogetherTest, EachInstanceSectionFillsItsRecord) {
    set_double("compressionLevel", 11.0);
    set_double("blackPoint", 3.0);
    set_bool("clippingColorsEnabled", true);
    set_double("outputImpact", 55.0);
    set_bool("exportDisableInputTransform", true);
    set_bool("blurGang", false);
    set_double("blurBRadius", 9.0);
    set_bool("cc_Enabled", true);
    const talvoren::State state = render(0.0);
    EXPECT_EQ(state.film_compression.impact.value, 11.0f);
    EXPECT_EQ(state.expand.blacks.value, 3.0f);
    EXPECT_TRUE(state.output.clipping_colors.enabled);
    EXPECT_EQ(state.output.opacity.value, 55.0f);
    EXPECT_FALSE(state.export_options.enabled.camera_profile);
    EXPECT_EQ(state.blur.blue_radius.value, 9.0f);
    EXPECT_TRUE(state.color_checker.enabled);
}

}  // namespace
