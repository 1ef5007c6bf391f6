#include <gtest/gtest.h>

#include <string>

#include "assets/plugin_options.h"
#include "contexts/effect_context.h"
#include "ofx/factory.h"
#include "ofx/host_check.h"
#include "ofxhost/host.h"
#include "ofxsupport/ofx_names.h"
#include "platform/bundle_paths.h"
#include "states/state.h"
#include "tests/ofxhost/linked_entry_points.h"

// The plug-in linked into this program: its entry points are this program's, so the settings
// that load writes can be read back here.

namespace {

namespace options = talvoren::plugin_options;

struct Settings {
    std::int32_t host_mode;
    bool input_flag;
    std::int32_t post_overlay_mode;
    std::int32_t false_colors_overlay_mode;
    bool input_space_flag;

    bool operator==(const Settings&) const = default;
};

Settings read_settings() {
    return {options::host_mode(), options::input_flag(), options::post_overlay_mode(),
            options::false_colors_overlay_mode(), options::input_space_flag()};
}

// Values no load writes, so every write shows.
void set_sentinels() {
    options::set_host_mode(7);
    options::set_input_flag(true);
    options::set_post_overlay_mode(3);
    options::set_false_colors_overlay_mode(3);
    options::set_input_space_flag(true);
}

OfxStatus load_linked(const std::string& host_name) {
    ofxhost::HostOptions host_options;
    host_options.name = host_name;
    ofxhost::Host host(host_options);
    return host.open_linked(linked_entry_points(), TALVOREN_BUNDLE_ROOT)
        .plugin("com.talvoren.bloom.v7")
        .load();
}

TEST(FactoryLoad, ARefusedHostStoresOnlyTheHostMode) {
    set_sentinels();
    ASSERT_EQ(load_linked("Resolve"), kOfxStatErrMissingHostFeature);
    EXPECT_EQ(read_settings(), (Settings{0, true, 3, 3, true}));
}

TEST(FactoryLoad, TheSupportedHostStoresAllFiveSettings) {
    set_sentinels();
    ASSERT_EQ(load_linked("DaVinciResolve"), kOfxStatOK);
    EXPECT_EQ(read_settings(), (Settings{0, false, 1000, 1000, false}));
}

TEST(HostCheck, ComparesTheLowerCasedNameCutOrPaddedToFourteen) {
    EXPECT_EQ(talvoren::ofx::normalised_host_name("DaVinciResolveStudio"), "davinciresolve");
    EXPECT_EQ(talvoren::ofx::normalised_host_name("Resolve"),
              std::string("resolve\0\0\0\0\0\0\0", 14));
}

TEST(Factory, WithoutFeaturesHasItsUserAndNoContext) {
    using talvoren::ofx::TalvorenBloomCuda_x86_64::v7::Factory;
    Factory factory("test.factory.none", "None", "No sections", 0, 0);
    ASSERT_NE(factory.user(), nullptr);
    EXPECT_EQ(factory.user()->get_app_name(), "test.factory.none");
    for (const auto& context : factory.contexts()) {
        EXPECT_EQ(context, nullptr);
    }
    EXPECT_EQ(factory.getUID(), "test.factory.none.7.4");
}

TEST(EffectContext, BaseOperationsHandTheStateBackUnchanged) {
    talvoren::ofx::EffectContext context(0x805, 0x800, nullptr, nullptr);
    talvoren::State state;
    state.enabled = false;
    state.bloom_options.enabled = !state.bloom_options.enabled;
    const OFX::InstanceChangedArgs args;
    EXPECT_EQ(context.disable(state, args, "any"), state);
    EXPECT_EQ(context.changed_param(state, args, "any"), state);
    EXPECT_EQ(context.refresh_lists(state, args, "any"), state);
    EXPECT_EQ(context.update_state(state, 12.0), state);
    EXPECT_EQ(&context.defaults(), &talvoren::default_state());
}

TEST(BundlePaths, KernelModuleLiesInTheBundleResources) {
    EXPECT_EQ(talvoren::plugin_bundle_path(), TALVOREN_BUNDLE_ROOT);
    EXPECT_EQ(talvoren::default_library_path(),
              TALVOREN_BUNDLE_ROOT "/Contents/Resources/default.fatbin");
}

}  // namespace
