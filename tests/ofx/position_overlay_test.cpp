#include "ofx/position_overlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ofxhost/overlay.h"
#include "ofxsupport/ofx_names.h"
#include "tests/contexts/contexts_fixture.h"

namespace {

using Strings = std::vector<std::string>;

constexpr char position[] = "vignettePosition";
constexpr char in_progress[] = "vignettePositionInteraction";
const Strings one_block{"begin vignettePositionInteraction", "end"};

// The test bundle with the two parameters the overlay drives, given by the host, in a project of
// 1920 x 1080. The overlay is created by each test, after it set what the overlay reads once.
class PositionOverlayTest : public ContextsFixture {
  protected:
    void define_host_params() override {
        bundle.define_param(kOfxImageEffectContextFilter, kOfxParamTypeDouble2D, position);
        bundle.define_param(kOfxImageEffectContextFilter, kOfxParamTypeBoolean, in_progress);
    }

    ofxhost::Overlay& overlay() {
        if (!created->overlay()) {
            EXPECT_EQ(created->create_overlay(), kOfxStatOK);
        }
        return *created->overlay();
    }

    std::vector<double> centre() {
        return std::get<std::vector<double>>(param(position).value.at(0.0));
    }
    bool dragging() { return int_value(in_progress) != 0; }
    Strings edit_blocks() { return effect().params().edit_blocks(); }
    std::vector<Change> changes_of_overlay() {
        std::vector<Change> found;
        for (const Change& change : changes) {
            if (change.name == position || change.name == in_progress) {
                found.push_back(change);
            }
        }
        return found;
    }

    static ofxhost::ViewEvent at(double x, double y) { return {{x, y}}; }
};

TEST_F(PositionOverlayTest, APenDownSetsTheCentreInProjectUnits) {
    struct Case {
        double x, y;
        double expected_x, expected_y;
    };
    const Case cases[] = {
        {960, 540, 0, 0},        // the project's centre
        {1920, 1080, 1, 1},      // top right
        {0, 0, -1, -1},          // bottom left
        {1440, 270, 0.5, -0.5},  // y grows upwards, as canonical coordinates do
        {2880, -540, 2, -2},     // outside the project, beyond the edges
    };
    for (const Case& c : cases) {
        EXPECT_EQ(overlay().pen_down(at(c.x, c.y)), kOfxStatOK);
        EXPECT_EQ(overlay().pen_up(at(c.x, c.y)), kOfxStatOK);
        EXPECT_EQ(centre(), (std::vector<double>{c.expected_x, c.expected_y}))
            << c.x << ", " << c.y;
    }
}

TEST_F(PositionOverlayTest, ADragMovesTheCentreAndFlagsItselfInOneEditBlock) {
    EXPECT_EQ(overlay().pen_down(at(960, 540)), kOfxStatOK);
    EXPECT_TRUE(dragging());
    EXPECT_EQ(overlay().pen_motion(at(480, 810)), kOfxStatOK);
    EXPECT_EQ(centre(), (std::vector<double>{-0.5, 0.5}));
    // A second pen down in the same drag opens no second block.
    EXPECT_EQ(overlay().pen_down(at(1920, 1080)), kOfxStatOK);
    EXPECT_TRUE(dragging());
    EXPECT_EQ(edit_blocks(), Strings{"begin vignettePositionInteraction"});

    EXPECT_EQ(overlay().pen_up(at(0, 0)), kOfxStatOK);
    // Pen up writes where the last motion left the centre, not where the pen came up.
    EXPECT_EQ(centre(), (std::vector<double>{1, 1}));
    EXPECT_FALSE(dragging());
    EXPECT_EQ(edit_blocks(), one_block);
    // The instance was told of the overlay's edits as the plug-in's own.
    for (const Change& change : changes_of_overlay()) {
        EXPECT_EQ(change.reason, kOfxChangePluginEdited) << change.name;
    }
    EXPECT_FALSE(changes_of_overlay().empty());
}

TEST_F(PositionOverlayTest, DownThenUpWithoutMotionKeepsTheDownPoint) {
    EXPECT_EQ(overlay().pen_down(at(1440, 810)), kOfxStatOK);
    EXPECT_EQ(overlay().pen_up(at(1440, 810)), kOfxStatOK);
    EXPECT_EQ(centre(), (std::vector<double>{0.5, 0.5}));
    EXPECT_FALSE(dragging());
    EXPECT_EQ(edit_blocks(), one_block);
}

TEST_F(PositionOverlayTest, MotionOrPenUpWithoutADragIsLeftToTheHost) {
    EXPECT_EQ(overlay().pen_motion(at(1920, 1080)), kOfxStatReplyDefault);
    EXPECT_EQ(overlay().pen_up(at(1920, 1080)), kOfxStatReplyDefault);
    EXPECT_EQ(centre(), (std::vector<double>{0, 0}));
    EXPECT_TRUE(edit_blocks().empty());
    // And after a finished drag too.
    EXPECT_EQ(overlay().pen_down(at(960, 540)), kOfxStatOK);
    EXPECT_EQ(overlay().pen_up(at(960, 540)), kOfxStatOK);
    changes.clear();
    EXPECT_EQ(overlay().pen_motion(at(0, 0)), kOfxStatReplyDefault);
    EXPECT_EQ(overlay().pen_up(at(0, 0)), kOfxStatReplyDefault);
    EXPECT_EQ(centre(), (std::vector<double>{0, 0}));
    EXPECT_EQ(edit_blocks(), one_block);
    EXPECT_TRUE(changes_of_overlay().empty());
}

TEST_F(PositionOverlayTest, LosingFocusMidDragEndsTheDragAndItsBlock) {
    EXPECT_EQ(overlay().pen_down(at(1920, 1080)), kOfxStatOK);
    EXPECT_EQ(overlay().lose_focus(), kOfxStatOK);
    EXPECT_FALSE(dragging());
    EXPECT_EQ(edit_blocks(), one_block);
    EXPECT_EQ(overlay().interact().redraws(), 1);
    // The drag is over: motion no longer moves the centre.
    EXPECT_EQ(overlay().pen_motion(at(0, 0)), kOfxStatReplyDefault);
    EXPECT_EQ(centre(), (std::vector<double>{1, 1}));
}

TEST_F(PositionOverlayTest, AnUnusableProjectSizeLeavesEveryEventToTheHost) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, double> sizes[] = {
        {0, 1080}, {1920, 0}, {-1920, 1080}, {nan, 1080}, {1920, inf}};
    const std::vector<double> before = centre();
    for (const auto& [width, height] : sizes) {
        created->set_project_size(width, height);
        EXPECT_EQ(overlay().pen_down(at(100, 100)), kOfxStatReplyDefault) << width << "x" << height;
        EXPECT_EQ(overlay().pen_motion(at(100, 100)), kOfxStatReplyDefault);
        EXPECT_EQ(overlay().pen_up(at(100, 100)), kOfxStatReplyDefault);
    }
    EXPECT_EQ(centre(), before);
    EXPECT_FALSE(dragging());
    EXPECT_TRUE(edit_blocks().empty());
    EXPECT_TRUE(changes_of_overlay().empty());
}

TEST_F(PositionOverlayTest, TheDrawAndKeyEventsAreLeftToTheHost) {
    EXPECT_EQ(overlay().draw(), kOfxStatReplyDefault);
    EXPECT_EQ(overlay().key_down('a', "a"), kOfxStatReplyDefault);
    EXPECT_EQ(overlay().key_repeat('a', "a"), kOfxStatReplyDefault);
    EXPECT_EQ(overlay().key_up('a', "a"), kOfxStatReplyDefault);
    EXPECT_EQ(overlay().gain_focus(), kOfxStatOK);
}

// A position the user cannot edit here, or one the host drags with a handle of its own.
class UnusablePositionTest : public PositionOverlayTest,
                             public ::testing::WithParamInterface<std::pair<const char*, int>> {};

TEST_P(UnusablePositionTest, LeavesEveryPenEventToTheHost) {
    const auto& [property, value] = GetParam();
    param(position).properties.set_int(property, value);
    EXPECT_EQ(overlay().pen_down(at(1920, 1080)), kOfxStatReplyDefault);
    EXPECT_EQ(overlay().pen_motion(at(1920, 1080)), kOfxStatReplyDefault);
    EXPECT_EQ(overlay().pen_up(at(1920, 1080)), kOfxStatReplyDefault);
    EXPECT_EQ(centre(), (std::vector<double>{0, 0}));
    EXPECT_FALSE(dragging());
    EXPECT_TRUE(edit_blocks().empty());
}

INSTANTIATE_TEST_SUITE_P(SecretDisabledOrHostHandle, UnusablePositionTest,
                         ::testing::Values(std::pair{kOfxParamPropSecret, 1},
                                           std::pair{kOfxParamPropEnabled, 0},
                                           std::pair{kOfxParamPropHasHostOverlayHandle, 1}));

TEST_F(PositionOverlayTest, APositionThatTurnsSecretMidDragStillEndsTheDrag) {
    EXPECT_EQ(overlay().pen_down(at(1920, 1080)), kOfxStatOK);
    param(position).properties.set_int(kOfxParamPropSecret, 1);
    EXPECT_EQ(overlay().pen_up(at(0, 0)), kOfxStatReplyDefault);
    EXPECT_FALSE(dragging());
    EXPECT_EQ(edit_blocks(), one_block);
    EXPECT_EQ(centre(), (std::vector<double>{1, 1}));
}

// The vignette section's own parameters: a drag reaches the State a render uses.
class VignetteCentreDragTest : public ContextsFixture {
  protected:
    VignetteCentreDragTest() {
        described_features = 0x1805;
        features = 0x1805;
    }
};

TEST_F(VignetteCentreDragTest, OneDragMovesTheRenderedCentre) {
    ASSERT_EQ(created->create_overlay(), kOfxStatOK);
    ofxhost::Overlay& overlay = *created->overlay();
    EXPECT_EQ(overlay.pen_down({{960, 540}}), kOfxStatOK);
    EXPECT_EQ(overlay.pen_motion({{1440, 270}}), kOfxStatOK);
    EXPECT_TRUE(render(0.0).vignette_options.position.in_progress);
    EXPECT_EQ(overlay.pen_up({{1440, 270}}), kOfxStatOK);
    const talvoren::State state = render(0.0);
    EXPECT_FALSE(state.vignette_options.position.in_progress);
    EXPECT_EQ(state.vignette_options.position.coord.x, 0.5f);
    EXPECT_EQ(state.vignette_options.position.coord.y, -0.5f);
}

}  // namespace
