/*
 * Takes a small plug-in bundle through the host's stages: open, load, describe, describe in a
 * context, create an instance and destroy it. After a stage the tests look at what the host now
 * holds, such as descriptors, clips, parameters and recorded messages. The order matters:
 * describing before load, or creating an instance before its context is described, throws
 * HostError, while a plug-in's own replies come back as status codes.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cfloat>

#include "ofxhost/host.h"
#include "ofxhost/host_error.h"
#include "ofxsupport/ofx_names.h"
#include "tests/platform/scratch.h"

namespace {

using talvoren::test::ScopedEnv;

constexpr char minimal_id[] = "test.minimal.c";

class MinimalPluginTest : public ::testing::Test {
  protected:
    // Takes the host as an argument so that a test can open the same bundle in a second host
    // beside the fixture's.
    ofxhost::Plugin& open(ofxhost::Host& on) {
        ofxhost::Library& library = on.open(MINIMAL_BUNDLE);
        return library.plugin(minimal_id);
    }

    ofxhost::Host host;
    // Initialised by a call that uses host, so host has to be declared first.
    ofxhost::Plugin& plugin = open(host);
};

TEST_F(MinimalPluginTest, ListsThePluginAfterCallingOfxSetHost) {
    EXPECT_EQ(plugin.version_major(), 1u);
    EXPECT_EQ(plugin.version_minor(), 2u);

    // RTLD_NOLOAD gives a handle only if the binary is already in the process, so the counter read
    // below belongs to the copy the host opened. The handle still adds a reference, which dlclose
    // gives back.
    void* binary =
        dlopen(MINIMAL_BUNDLE "/Contents/Linux-x86-64/MinimalC.ofx", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(binary, nullptr);
    auto set_host_calls = reinterpret_cast<int (*)()>(dlsym(binary, "minimal_set_host_calls"));
    ASSERT_NE(set_host_calls, nullptr);
    // Earlier tests in the same process may have opened this binary too, so only a lower bound can
    // be checked.
    EXPECT_GE(set_host_calls(), 1);
    dlclose(binary);
}

TEST_F(MinimalPluginTest, LoadSeesTheHostNameAndItsMessageIsRecorded) {
    ofxhost::HostOptions options;
    options.name = "OtherHost";
    ofxhost::Host named(options);
    ASSERT_EQ(open(named).load(), kOfxStatOK);
    const auto messages = named.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, kOfxMessageLog);
    EXPECT_EQ(messages[0].id, "minimal.load");
    EXPECT_EQ(messages[0].text, "loaded by OtherHost");
    // Both hosts have opened the bundle, but only the one whose plug-in was loaded may record the
    // message.
    EXPECT_TRUE(host.messages().empty());
}

TEST_F(MinimalPluginTest, DescribeKeepsTheDefaultsOfPropertiesThePluginLeftAlone) {
    ASSERT_EQ(plugin.load(), kOfxStatOK);
    ASSERT_EQ(plugin.describe(), kOfxStatOK);
    const ofxhost::PropertySet& described = plugin.descriptor().properties();
    EXPECT_EQ(described.get_string(kOfxPropLabel), "Minimal C");
    EXPECT_EQ(described.get_strings(kOfxImageEffectPropSupportedContexts),
              (std::vector<std::string>{kOfxImageEffectContextFilter}));
    EXPECT_EQ(described.get_int(kOfxImageEffectPropSupportsTiles), 1);
    EXPECT_EQ(described.get_int(kOfxImageEffectPluginPropFieldRenderTwiceAlways), 1);
    EXPECT_EQ(described.get_string(kOfxImageEffectPluginRenderThreadSafety),
              kOfxImageEffectRenderInstanceSafe);
    // The path is that of the bundle directory, not of the binary inside it.
    EXPECT_EQ(described.get_string(kOfxPluginPropFilePath), MINIMAL_BUNDLE);
}

TEST_F(MinimalPluginTest, DescribeInContextDefinesClipsAndParameters) {
    ASSERT_EQ(plugin.load(), kOfxStatOK);
    ASSERT_EQ(plugin.describe(), kOfxStatOK);
    ASSERT_EQ(plugin.describe_in_context(kOfxImageEffectContextFilter), kOfxStatOK);
    ofxhost::Effect& context = plugin.context_descriptor(kOfxImageEffectContextFilter);

    ASSERT_EQ(context.clips().size(), 2u);
    EXPECT_EQ(context.clips()[0]->name, "Source");
    EXPECT_EQ(context.clips()[1]->name, "Output");
    EXPECT_EQ(context.clips()[0]->properties.get_int(kOfxImageClipPropIsMask), 0);

    const ofxhost::Param* gain = context.params().find("gain");
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->type, kOfxParamTypeDouble);
    EXPECT_EQ(gain->properties.get_double(kOfxParamPropDefault), 0.5);
    // The most negative double means no lower limit; DBL_MIN would be the smallest positive normal
    // value instead.
    EXPECT_EQ(gain->properties.get_double(kOfxParamPropMin), -DBL_MAX);
    EXPECT_EQ(gain->properties.get_double(kOfxParamPropIncrement), 1.0);
    EXPECT_EQ(gain->properties.get_int(kOfxParamPropAnimates), 1);
    EXPECT_EQ(gain->properties.get_string(kOfxPropLabel), "gain");
    // The context starts from what describe set.
    EXPECT_EQ(context.properties().get_string(kOfxPropLabel), "Minimal C");

    const auto messages = host.messages();
    // The first message is the one load leaves behind, so the clip count is at index 1.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, "2 clips");
    EXPECT_TRUE(messages[1].persistent);
}

TEST_F(MinimalPluginTest, InstancesCarryTheContextsClipsAndParameters) {
    // The refused calls in this test must leave the plug-in usable, since the proper stages follow
    // on the same object.
    EXPECT_THROW(plugin.describe(), ofxhost::HostError);
    ASSERT_EQ(plugin.load(), kOfxStatOK);
    ASSERT_EQ(plugin.describe(), kOfxStatOK);
    EXPECT_THROW(plugin.create_instance(kOfxImageEffectContextFilter), ofxhost::HostError);
    ASSERT_EQ(plugin.describe_in_context(kOfxImageEffectContextFilter), kOfxStatOK);

    auto created = plugin.create_instance(kOfxImageEffectContextFilter);
    ASSERT_EQ(created.status, kOfxStatOK);
    ofxhost::Effect& effect = created.instance->effect();
    EXPECT_EQ(effect.properties().get_string(kOfxImageEffectPropContext),
              kOfxImageEffectContextFilter);
    EXPECT_NE(effect.find_clip("Output"), nullptr);
    EXPECT_NE(effect.params().find("gain"), nullptr);

    EXPECT_EQ(created.instance->destroy(), kOfxStatOK);
    // The instance object outlives its destroy action, and a second destroy throws instead of
    // reaching the plug-in again.
    EXPECT_THROW(created.instance->destroy(), ofxhost::HostError);
}

TEST_F(MinimalPluginTest, AnActionThePluginDoesNotKnowGetsItsDefaultReply) {
    // The call needs no load first and passes neither handle nor arguments.
    EXPECT_EQ(plugin.call_action("OfxActionNoSuchThing", nullptr, nullptr, nullptr),
              kOfxStatReplyDefault);
}

TEST_F(MinimalPluginTest, OpensByBundleNameFromThePluginPath) {
    // Set before the new host exists, so the search sees this directory no matter when the host
    // reads the variable.
    ScopedEnv path("OFX_PLUGIN_PATH", TEST_BUNDLES_DIR);
    ofxhost::Host searched;
    ofxhost::Library& library = searched.open_named("MinimalC.ofx.bundle");
    EXPECT_EQ(library.plugins().size(), 1u);
}

}  // namespace
