/*
 * Links a minimal plug-in into the test whose describe step runs the film compression context with
 * a mask that lacks the section's bit. The factory is handed over through getPluginIDs, the
 * fixture finds it by id, and the test then reads the descriptors it left. The group must be there
 * with its texts, but without any of its parameters.
 */
#include <gtest/gtest.h>

#include "contexts/film_compression_context.h"
#include "ofxsupport/image_effect.h"
#include "ofxsupport/ofx_names.h"
#include "ofxsupport/plugin_factory.h"
#include "tests/contexts/linked_plugin_fixture.h"
#include "tests/contexts/section_table.h"

// The film compression section described by a plug-in linked into the test whose mask lacks
// the section's bit: the factory of the plug-in never makes one so, a context built by hand
// does.

namespace {

// The factory registers under this id and the fixture looks it up by the same one, so both use the
// constant.
constexpr char plugin_id[] = "test.contexts.compression_without_its_bit";

class WithoutTheBit : public OFX::PluginFactoryHelper<WithoutTheBit> {
  public:
    WithoutTheBit() : OFX::PluginFactoryHelper<WithoutTheBit>(plugin_id, 1, 0) {}

    void load() override {}
    void unload() override {}
    void describe(OFX::ImageEffectDescriptor&) override {}
    void describeInContext(OFX::ImageEffectDescriptor& descriptor,
                           OFX::ContextEnum context) override {
        // 0x805 is the feature mask, without bit 0x40000. The context is a temporary that lives
        // until the end of this statement, so nothing may hold on to it after the describe.
        talvoren::ofx::FilmCompressionContext(0x805, 0x800, nullptr, nullptr)
            .describe(descriptor.definePageParam("main_page"), descriptor, context);
    }
    OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) override {
        // A plain effect is enough, because the test looks at descriptors only.
        return new OFX::ImageEffect(handle);
    }
};

class FilmCompressionWithoutItsBitTest : public LinkedPluginFixture<OFX::ImageEffect> {
  protected:
    // Inside the class the bare name means the fixture's member; without the leading :: this would
    // assign the member to itself.
    FilmCompressionWithoutItsBitTest() { this->plugin_id = ::plugin_id; }
};

TEST_F(FilmCompressionWithoutItsBitTest, TheGroupStaysEmpty) {
    expect_param(described("filmCompressionGroup"),
                 group("filmCompressionGroup",
                       {"Film Compression", "Film Compression", "Processing Film Compression"},
                       "Film Compression", false));
    const ofxhost::ParamSet& params =
        plugin->context_descriptor(kOfxImageEffectContextFilter).params();
    // These are the four sliders and the Enabled box that the section defines when its bit is set.
    expect_absent(params, {"compressionLevel", "compressionWhitePoint", "compressionToneRange",
                           "compressionPreserveSaturation", "filmCompressionGroupEnabled"});
}

}  // namespace

namespace OFX::Plugin {

void getPluginIDs(PluginFactoryArray& ids) {
    // Static, because the pointer pushed below is used after this function has returned.
    static WithoutTheBit without_the_bit;
    ids.push_back(&without_the_bit);
}

}  // namespace OFX::Plugin
