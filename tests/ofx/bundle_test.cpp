#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "ofxhost/frame_render.h"
#include "ofxhost/host.h"
#include "ofxsupport/ofx_names.h"

namespace {

constexpr char plugin_id[] = "com.talvoren.bloom.v7";
constexpr char title[] = "Talvoren Bloom 7.4.1";

using Strings = std::vector<std::string>;

ofxhost::Host& host_named(std::vector<std::unique_ptr<ofxhost::Host>>& hosts,
                          const std::string& name) {
    ofxhost::HostOptions options;
    options.name = name;
    hosts.push_back(std::make_unique<ofxhost::Host>(options));
    return *hosts.back();
}

ofxhost::Plugin& open(ofxhost::Host& host) {
    return host.open(BUNDLE_DIR).plugin(plugin_id);
}

TEST(BundleEntryPoints, ListOnePluginAndNothingBeyondIt) {
    // Kept mapped, as our host keeps it: the plug-in list lives until the process ends.
    void* binary = dlopen(BUNDLE_BINARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(binary, nullptr) << dlerror();
    auto count =
        reinterpret_cast<OfxGetNumberOfPluginsFunction>(dlsym(binary, "OfxGetNumberOfPlugins"));
    auto get = reinterpret_cast<OfxGetPluginFunction>(dlsym(binary, "OfxGetPlugin"));
    auto* hint = static_cast<const int*>(dlsym(binary, "NvOptimusEnablementCuda"));
    ASSERT_NE(count, nullptr);
    ASSERT_NE(get, nullptr);
    ASSERT_NE(hint, nullptr);

    EXPECT_EQ(count(), 1);
    const OfxPlugin* plugin = get(0);
    ASSERT_NE(plugin, nullptr);
    EXPECT_STREQ(plugin->pluginApi, kOfxImageEffectPluginApi);
    EXPECT_EQ(plugin->apiVersion, 1);
    EXPECT_STREQ(plugin->pluginIdentifier, plugin_id);
    EXPECT_EQ(plugin->pluginVersionMajor, 7u);
    EXPECT_EQ(plugin->pluginVersionMinor, 4u);
    EXPECT_EQ(get(1), nullptr);
    EXPECT_EQ(get(-1), nullptr);
    EXPECT_EQ(*hint, 1);
    dlclose(binary);
}

TEST(BundleLoad, AcceptsOnlyHostsWhoseNameBeginsWithDaVinciResolve) {
    struct Case {
        const char* host;
        OfxStatus expected;
    };
    const Case cases[] = {
        {"DaVinciResolve", kOfxStatOK},
        {"davinciresolve", kOfxStatOK},
        {"DAVINCIRESOLVE", kOfxStatOK},
        {"DaVinciResolveLite", kOfxStatOK},
        {"DaVinciResolve Studio 19", kOfxStatOK},
        {"DaVinci Resolve", kOfxStatErrMissingHostFeature},
        {"Resolve", kOfxStatErrMissingHostFeature},
        {"DaVinciResolv", kOfxStatErrMissingHostFeature},
        {"xDaVinciResolve", kOfxStatErrMissingHostFeature},
        {"", kOfxStatErrMissingHostFeature},
    };
    std::vector<std::unique_ptr<ofxhost::Host>> hosts;
    for (const Case& c : cases) {
        EXPECT_EQ(open(host_named(hosts, c.host)).load(), c.expected) << '"' << c.host << '"';
    }
}

class BundleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(plugin.load(), kOfxStatOK);
        ASSERT_EQ(plugin.describe(), kOfxStatOK);
    }

    ofxhost::Host host;
    ofxhost::Plugin& plugin = open(host);
};

TEST_F(BundleTest, DescribeSetsTheIdentityAndCapabilities) {
    const ofxhost::PropertySet& described = plugin.descriptor().properties();
    EXPECT_EQ(described.get_ints(kOfxPropVersion), (std::vector<int>{7, 4, 1, 614}));
    EXPECT_EQ(described.get_string(kOfxPropVersionLabel), plugin_id);
    EXPECT_EQ(described.get_string(kOfxPropLabel), title);
    EXPECT_EQ(described.get_string(kOfxPropShortLabel), title);
    EXPECT_EQ(described.get_string(kOfxPropLongLabel), title);
    EXPECT_EQ(described.get_string(kOfxImageEffectPluginPropGrouping), "Film Emulation");
    EXPECT_EQ(described.get_string(kOfxPropPluginDescription),
              "Talvoren Bloom OFX Plugin is a tool for create realistic film bloom emulation.");
    EXPECT_EQ(described.get_strings(kOfxImageEffectPropSupportedContexts),
              (Strings{kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral}));
    EXPECT_EQ(described.get_strings(kOfxImageEffectPropSupportedPixelDepths),
              (Strings{kOfxBitDepthFloat}));
    EXPECT_EQ(described.get_string(kOfxImageEffectPluginRenderThreadSafety),
              kOfxImageEffectRenderInstanceSafe);

    const std::pair<const char*, int> flags[] = {
        {kOfxImageEffectPluginPropSingleInstance, 0},
        {kOfxImageEffectPluginPropHostFrameThreading, 1},
        {kOfxImageEffectPropTemporalClipAccess, 0},
        {kOfxImageEffectPluginPropFieldRenderTwiceAlways, 0},
        {kOfxImageEffectPropSupportsMultipleClipPARs, 0},
        {kOfxImageEffectPropSupportsMultiResolution, 0},
        {kOfxImageEffectPropSupportsTiles, 0},
    };
    for (const auto& [name, value] : flags) {
        EXPECT_EQ(described.get_int(name), value) << name;
    }
    const std::pair<const char*, const char*> texts[] = {
        {kOfxImageEffectPropCudaRenderSupported, "true"},
        {kOfxImageEffectPropCudaStreamSupported, "true"},
        {kOfxImageEffectPropNoSpatialAwareness, "false"},
    };
    for (const auto& [name, value] : texts) {
        EXPECT_EQ(described.get_string(name), value) << name;
    }
}

TEST_F(BundleTest, DescribeInContextDefinesTheClips) {
    for (const char* context : {kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral}) {
        ASSERT_EQ(plugin.describe_in_context(context), kOfxStatOK) << context;
        const auto& clips = plugin.context_descriptor(context).clips();
        ASSERT_EQ(clips.size(), 2u);
        EXPECT_EQ(clips[0]->name, "Source");
        EXPECT_EQ(clips[1]->name, "Output");
        for (const auto& clip : clips) {
            EXPECT_EQ(clip->properties.get_strings(kOfxImageEffectPropSupportedComponents),
                      (Strings{kOfxImageComponentRGBA}));
            EXPECT_EQ(clip->properties.get_int(kOfxImageEffectPropTemporalClipAccess), 0);
            EXPECT_EQ(clip->properties.get_int(kOfxImageEffectPropSupportsTiles), 0);
            EXPECT_EQ(clip->properties.get_int(kOfxImageClipPropIsMask), 0);
        }
    }
}

class CommonOptionsTest : public BundleTest {
  protected:
    void SetUp() override {
        BundleTest::SetUp();
        ASSERT_EQ(plugin.describe_in_context(kOfxImageEffectContextFilter), kOfxStatOK);
    }

    const ofxhost::Param& param(const std::string& name) {
        const ofxhost::Param* found =
            plugin.context_descriptor(kOfxImageEffectContextFilter).params().find(name);
        if (!found) {
            throw std::runtime_error("no parameter " + name);
        }
        return *found;
    }
};

TEST_F(CommonOptionsTest, FollowTheSectionsOnThePageInTheirOrder) {
    const auto& params = plugin.context_descriptor(kOfxImageEffectContextFilter).params().params();
    ASSERT_GE(params.size(), 5u);
    EXPECT_EQ(params.front()->name, "main_page");
    EXPECT_EQ(params.front()->type, kOfxParamTypePage);
    const Strings last_four{params[params.size() - 4]->name, params[params.size() - 3]->name,
                            params[params.size() - 2]->name, params[params.size() - 1]->name};
    EXPECT_EQ(last_four, (Strings{"propertiesGroup", "precisionComputation", "allDisableButton",
                                  "x2es4f5da1dff235dd12ssd"}));

    // The group itself is not on the page; its three members are, last.
    const Strings children = param("main_page").properties.get_strings(kOfxParamPropPageChild);
    ASSERT_GE(children.size(), 3u);
    EXPECT_EQ(Strings(children.end() - 3, children.end()),
              (Strings{"precisionComputation", "allDisableButton", "x2es4f5da1dff235dd12ssd"}));
    EXPECT_EQ(std::count(children.begin(), children.end(), "propertiesGroup"), 0);
}

TEST_F(CommonOptionsTest, GroupAndButtonCarryTheirLabels) {
    const ofxhost::PropertySet& group = param("propertiesGroup").properties;
    EXPECT_EQ(param("propertiesGroup").type, kOfxParamTypeGroup);
    EXPECT_EQ(group.get_string(kOfxParamPropHint), "Options");
    EXPECT_EQ(group.get_string(kOfxPropLabel), "Options");
    EXPECT_EQ(group.get_string(kOfxPropShortLabel), "Options");
    EXPECT_EQ(group.get_string(kOfxPropLongLabel), "Talvoren Common Options");

    const ofxhost::Param& button = param("allDisableButton");
    EXPECT_EQ(button.type, kOfxParamTypePushButton);
    for (const char* label : {kOfxPropLabel, kOfxPropShortLabel, kOfxPropLongLabel}) {
        EXPECT_EQ(button.properties.get_string(label), "Disable All Tools");
    }
    EXPECT_EQ(button.properties.get_string(kOfxParamPropParent), "propertiesGroup");
}

TEST_F(CommonOptionsTest, QualityChoiceOffersHalfFirstAndDefaultsToIt) {
    const ofxhost::Param& precision = param("precisionComputation");
    const ofxhost::PropertySet& properties = precision.properties;
    EXPECT_EQ(precision.type, kOfxParamTypeStrChoice);
    EXPECT_EQ(properties.get_strings(kOfxParamPropChoiceEnum), (Strings{"half", "normal"}));
    EXPECT_EQ(properties.get_strings(kOfxParamPropChoiceOption),
              (Strings{"Normal - fast", "High - slow"}));
    EXPECT_EQ(properties.get_string(kOfxParamPropDefault), "half");
    for (const char* label : {kOfxPropLabel, kOfxPropShortLabel, kOfxPropLongLabel}) {
        EXPECT_EQ(properties.get_string(label), "Quality");
    }
    EXPECT_EQ(properties.get_string(kOfxParamPropHint), "Choose Precision Computation");
    EXPECT_EQ(properties.get_string(kOfxParamPropScriptName), "precisionComputation");
    EXPECT_EQ(properties.get_int(kOfxParamPropAnimates), 0);
    EXPECT_EQ(properties.get_int(kOfxParamPropEvaluateOnChange), 1);
    EXPECT_EQ(properties.get_string(kOfxParamPropParent), "propertiesGroup");
}

TEST_F(CommonOptionsTest, HiddenCheckboxIsSecretAndOff) {
    const ofxhost::Param& hidden = param("x2es4f5da1dff235dd12ssd");
    const ofxhost::PropertySet& properties = hidden.properties;
    EXPECT_EQ(hidden.type, kOfxParamTypeBoolean);
    EXPECT_EQ(properties.get_int(kOfxParamPropDefault), 0);
    EXPECT_EQ(properties.get_int(kOfxParamPropSecret), 1);
    EXPECT_EQ(properties.get_int(kOfxParamPropEvaluateOnChange), 1);
    EXPECT_EQ(properties.get_string(kOfxPropLabel), "-");
    EXPECT_EQ(properties.get_string(kOfxParamPropParent), "propertiesGroup");
}

TEST_F(BundleTest, InstancesAreCreatedAndDestroyed) {
    ASSERT_EQ(plugin.describe_in_context(kOfxImageEffectContextFilter), kOfxStatOK);
    auto created = plugin.create_instance(kOfxImageEffectContextFilter);
    ASSERT_EQ(created.status, kOfxStatOK);
    EXPECT_NE(created.instance->effect().properties().get_pointer(kOfxPropInstanceData), nullptr);
    EXPECT_EQ(created.instance->destroy(), kOfxStatOK);
    EXPECT_EQ(created.instance->effect().properties().get_pointer(kOfxPropInstanceData), nullptr);
    EXPECT_EQ(plugin.unload(), kOfxStatOK);
}

TEST_F(BundleTest, RegistersAnOverlayWhoseInstanceFailsWithoutTheVignette) {
    EXPECT_NE(
        plugin.descriptor().properties().get_pointer(kOfxImageEffectPluginPropOverlayInteractV1),
        nullptr);
    ASSERT_EQ(plugin.describe_in_context(kOfxImageEffectContextFilter), kOfxStatOK);
    auto with_overlay = plugin.create_instance(kOfxImageEffectContextFilter);
    auto without = plugin.create_instance(kOfxImageEffectContextFilter);
    ASSERT_EQ(with_overlay.status, kOfxStatOK);
    ASSERT_EQ(without.status, kOfxStatOK);
    // The bundle's sections define no vignette centre for the overlay to drag.
    EXPECT_EQ(with_overlay.instance->create_overlay(), kOfxStatFailed);
    EXPECT_EQ(with_overlay.instance->overlay(), nullptr);

    // Renders are the same with and without the failed overlay.
    ofxhost::RgbaFrame source(16, 8, 0.5f);
    source.pixels[0] = 4.0f;
    const ofxhost::FrameResult rendered = ofxhost::render_frame(*with_overlay.instance, source);
    const ofxhost::FrameResult plain = ofxhost::render_frame(*without.instance, source);
    EXPECT_EQ(rendered.status, kOfxStatOK);
    EXPECT_TRUE(rendered.messages.empty());
    EXPECT_TRUE(rendered.output.pixels == plain.output.pixels);
}

TEST_F(BundleTest, UnknownActionsAndContextsGetTheirStatus) {
    EXPECT_EQ(plugin.call_action("OfxActionNoSuchThing", nullptr, nullptr, nullptr),
              kOfxStatReplyDefault);
    EXPECT_EQ(plugin.describe_in_context("NoSuchContext"), kOfxStatFailed);
    // A context the plug-in did not list is described all the same: the context is not examined.
    EXPECT_EQ(plugin.describe_in_context(kOfxImageEffectContextGenerator), kOfxStatOK);
}

TEST(BundleOnAnOlderHost, SkipsTheNewerPropertiesAndFailsWithoutARequiredOne) {
    ofxhost::HostOptions older;
    older.unknown_properties = {kOfxImageEffectPropCudaRenderSupported,
                                kOfxImageEffectPropCudaStreamSupported,
                                kOfxImageEffectPropNoSpatialAwareness};
    ofxhost::Host host(older);
    ofxhost::Plugin& plugin = open(host);
    ASSERT_EQ(plugin.load(), kOfxStatOK);
    EXPECT_EQ(plugin.describe(), kOfxStatOK);
    EXPECT_EQ(plugin.descriptor().properties().get_string(kOfxPropLabel), title);

    ofxhost::HostOptions lacking;
    lacking.unknown_properties = {kOfxImageEffectPluginPropGrouping};
    ofxhost::Host other(lacking);
    ofxhost::Plugin& refused = open(other);
    ASSERT_EQ(refused.load(), kOfxStatOK);
    EXPECT_EQ(refused.describe(), kOfxStatFailed);
}

}  // namespace
