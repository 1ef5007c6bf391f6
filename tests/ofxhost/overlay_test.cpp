/*
 * Drives an overlay from creation to destruction for a plug-in whose record and entry points live
 * in the test itself. The fixture loads, describes and instantiates the plug-in, whose effect
 * entry registers the overlay's entry point during describe; create_overlay then sends actions to
 * that entry. The overlay entry copies what it receives into one global record, and the tests
 * compare it with the arguments they sent. As the C callbacks share globals with the tests, the
 * fixture resets them around each test.
 */
#include "ofxhost/overlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofxhost/host.h"
#include "ofxhost/host_error.h"
#include "ofxhost/plugin.h"
#include "ofxhost/suites.h"
#include "ofxsupport/ofx_image_names.h"
#include "ofxsupport/ofx_names.h"

namespace {

using Strings = std::vector<std::string>;

// What the overlay below was sent: each action, and the arguments of the last pen or key event.
struct Seen {
    Strings actions;
    const void* effect = nullptr;
    std::vector<double> position;
    std::vector<int> viewport;
    double pressure = -1;
    double time = -1;
    std::vector<double> scale;
    int key = 0;
    std::string key_text;
};
Seen seen;
bool register_overlay = true;

// An overlay that handles pen down, asks for a redraw and a swap on draw and otherwise does
// nothing, written against the C ABI through the host's own suites.
OfxStatus overlay_entry(const char* action, const void* handle, OfxPropertySetHandle in_args,
                        OfxPropertySetHandle) {
    seen.actions.push_back(action);
    const auto* interact =
        static_cast<const OfxInteractSuiteV1*>(ofxhost::fetch_suite(kOfxInteractSuite, 1));
    auto interact_handle = static_cast<OfxInteractHandle>(const_cast<void*>(handle));
    const std::string name = action;
    if (name == kOfxActionCreateInstance) {
        OfxPropertySetHandle properties = nullptr;
        interact->interactGetPropertySet(interact_handle, &properties);
        seen.effect =
            ofxhost::PropertySet::from_handle(properties)->get_pointer(kOfxPropEffectInstance);
        return kOfxStatOK;
    }
    if (name == kOfxInteractActionDraw) {
        interact->interactRedraw(interact_handle);
        interact->interactSwapBuffers(interact_handle);
        return kOfxStatOK;
    }
    // The result of from_handle is dereferenced below, so an action without arguments has to end
    // here.
    if (!in_args) {
        return kOfxStatOK;
    }
    const ofxhost::PropertySet& args = *ofxhost::PropertySet::from_handle(in_args);
    seen.time = args.get_double(kOfxPropTime);
    seen.scale = args.get_doubles(kOfxImageEffectPropRenderScale);
    // Pen and key values are read only when the event carries them, so after a key event the
    // position and pressure of the last pen event are still in the record.
    if (args.contains(kOfxInteractPropPenPosition)) {
        seen.position = args.get_doubles(kOfxInteractPropPenPosition);
        seen.viewport = args.get_ints(kOfxInteractPropPenViewportPosition);
        seen.pressure = args.get_double(kOfxInteractPropPenPressure);
    }
    if (args.contains(kOfxPropKeySym)) {
        seen.key = args.get_int(kOfxPropKeySym);
        seen.key_text = args.get_string(kOfxPropKeyString);
    }
    // Pen up and key down get the default reply, which lets the test see that the host returns the
    // overlay's own status.
    return name == kOfxInteractActionPenDown ? kOfxStatOK : kOfxStatReplyDefault;
}

// Registers the overlay by storing its entry point as a pointer property of the descriptor while
// describe runs. With register_overlay false, describe still succeeds but stores nothing.
OfxStatus effect_entry(const char* action, const void* handle, OfxPropertySetHandle,
                       OfxPropertySetHandle) {
    if (std::string(action) == kOfxActionDescribe && register_overlay) {
        ofxhost::Effect::from_handle(static_cast<OfxImageEffectHandle>(const_cast<void*>(handle)))
            ->properties()
            .set_pointer(kOfxImageEffectPluginPropOverlayInteractV1,
                         reinterpret_cast<void*>(&overlay_entry));
    }
    return kOfxStatOK;
}

class OverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        seen = {};
        ASSERT_EQ(plugin.load(), kOfxStatOK);
        ASSERT_EQ(plugin.describe(), kOfxStatOK);
        ASSERT_EQ(plugin.describe_in_context(kOfxImageEffectContextFilter), kOfxStatOK);
        created = plugin.create_instance(kOfxImageEffectContextFilter);
        ASSERT_EQ(created.status, kOfxStatOK);
    }
    void TearDown() override { register_overlay = true; }

    ofxhost::Host host;
    // Declared after host and before plugin, which is built from both; destruction runs in
    // reverse, so created goes first and plugin next.
    OfxPlugin record{kOfxImageEffectPluginApi, 1, "test.overlay", 1, 0, nullptr, &effect_entry};
    ofxhost::Plugin plugin{host, record, "/nowhere"};
    ofxhost::CreatedInstance created;
};

TEST_F(OverlayTest, IsDescribedCreatedForItsEffectAndDestroyedWithIt) {
    ASSERT_EQ(created.instance->create_overlay(), kOfxStatOK);
    EXPECT_EQ(seen.effect, created.instance->handle());
    EXPECT_THROW(created.instance->create_overlay(), ofxhost::HostError);
    created.instance->destroy();
    // The list holds a single create action, so the refused second create_overlay sent nothing to
    // the entry. The test never destroys the overlay itself; the last action comes from destroying
    // the instance.
    EXPECT_EQ(seen.actions,
              (Strings{kOfxActionDescribe, kOfxActionCreateInstance, kOfxActionDestroyInstance}));
}

TEST_F(OverlayTest, EventsCarryTheirArguments) {
    ASSERT_EQ(created.instance->create_overlay(), kOfxStatOK);
    ofxhost::Overlay& overlay = *created.instance->overlay();
    // The viewport position is the pen position times the render scale: 100.4 * 0.5 = 50.2 and
    // 50.6 * 0.5 = 25.3 arrive as 50 and 25. No pressure is passed, and the overlay sees 1 for pen
    // down and 0 for pen up.
    EXPECT_EQ(overlay.pen_down({{100.4, 50.6}, 2.0, {0.5, 0.5}}), kOfxStatOK);
    EXPECT_EQ(seen.position, (std::vector<double>{100.4, 50.6}));
    EXPECT_EQ(seen.viewport, (std::vector<int>{50, 25}));
    EXPECT_EQ(seen.pressure, 1.0);
    EXPECT_EQ(seen.time, 2.0);
    EXPECT_EQ(seen.scale, (std::vector<double>{0.5, 0.5}));
    EXPECT_EQ(overlay.pen_up({{10, 20}}), kOfxStatReplyDefault);
    EXPECT_EQ(seen.pressure, 0.0);
    EXPECT_EQ(overlay.key_down(0x61, "a"), kOfxStatReplyDefault);
    EXPECT_EQ(seen.key, 0x61);
    EXPECT_EQ(seen.key_text, "a");

    EXPECT_EQ(overlay.draw(), kOfxStatOK);
    EXPECT_EQ(overlay.interact().redraws(), 1);
    EXPECT_EQ(overlay.interact().swaps(), 1);
}

TEST_F(OverlayTest, APluginWithoutOverlayGetsNone) {
    register_overlay = false;
    // SetUp has already described the plug-in with its overlay, so it is described again. The
    // entry point from the first run must not survive the second.
    ASSERT_EQ(plugin.describe(), kOfxStatOK);
    EXPECT_THROW(created.instance->create_overlay(), ofxhost::HostError);
    EXPECT_EQ(created.instance->overlay(), nullptr);
}

}  // namespace
