/*
 * Drives the test bundle through the host's load, describe and create actions and checks that the
 * masks reach the described parameters and the States of new instances. The fixture keeps one
 * host, one bundle and at most one instance per test, and its helpers run the actions in the order
 * the plug-in expects. The later tests step out of that order on purpose: they change masks,
 * parameters or host options between two actions and look at what the next one makes of them.
 */
#include "tests/ofx/test_plugin/test_bundle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ofxhost/param_edits.h"
#include "ofxsupport/ofx_names.h"
#include "states/state.h"

// The test bundle: the plug-in's own factory and instance under the masks a test picks.

namespace {

constexpr const char* filter = kOfxImageEffectContextFilter;

class TestBundleTest : public ::testing::Test {
  protected:
    // The masks go in before describe_in_context, which reads them. A failed ASSERT leaves only
    // this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    void describe(std::uint32_t features) {
        ASSERT_EQ(bundle.plugin().load(), kOfxStatOK);
        bundle.set_features(features);
        ASSERT_EQ(bundle.plugin().describe(), kOfxStatOK);
        ASSERT_EQ(bundle.plugin().describe_in_context(filter), kOfxStatOK);
    }
    void create_instance() {
        ofxhost::CreatedInstance created = bundle.plugin().create_instance(filter);
        ASSERT_EQ(created.status, kOfxStatOK);
        instance = std::move(created.instance);
    }
    bool described(const std::string& name) {
        return bundle.plugin().context_descriptor(filter).params().find(name) != nullptr;
    }

    // Declaration order matters: the bundle is built from the host, and the instance, declared
    // last, is destroyed before both.
    ofxhost::Host host;
    TestBundle bundle{host};
    std::unique_ptr<ofxhost::Instance> instance;
};

TEST_F(TestBundleTest, TheMaskPicksTheSectionsDescribedAndTheRecordsAvailable) {
    struct Case {
        std::uint32_t features;
        bool input;
        bool camera;
        bool bloom;
        bool vignette;
    };
    // Bits add up: 0x807 is 0x805 plus 0x2, which brings the camera source, and 0x1805 is 0x805
    // plus 0x1000, which brings the vignette. 0x800 alone leaves bloom without an input section.
    const Case cases[] = {
        {0x805, true, false, true, false}, {0x807, true, true, true, false},
        {0x1, true, false, false, false},  {0x800, false, false, true, false},
        {0x1805, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.features);
        ASSERT_NO_FATAL_FAILURE(describe(c.features));
        EXPECT_EQ(described("inputGroup"), c.input);
        EXPECT_EQ(described("inputSource"), c.camera);
        EXPECT_EQ(described("bloomGroup"), c.bloom);
        EXPECT_TRUE(described("precisionComputation"));

        ASSERT_NO_FATAL_FAILURE(create_instance());
        const talvoren::State& state = bundle.current_state(*instance);
        EXPECT_EQ(state.input.available, c.input);
        // The records inside the input section are checked only when the section itself is there.
        // For 0x805 the 0x4 bit is set and ca_reduction is expected; for 0x1 it is not.
        if (c.input) {
            EXPECT_TRUE(state.input.enabled);
            EXPECT_EQ(state.input.camera.available, c.camera);
            EXPECT_EQ(state.input.ca_reduction.available, (c.features & 0x4) != 0);
        }
        EXPECT_EQ(state.bloom_options.available, c.bloom);
        EXPECT_EQ(state.vignette_options.available, c.vignette);
        EXPECT_FALSE(state.film.available);
        EXPECT_FALSE(state.halation_options.available);
        // The instance goes before the next pass loads and describes the plug-in again under
        // another mask.
        instance.reset();
    }
}

TEST_F(TestBundleTest, AMaskSetAfterDescribeHoldsForTheNextInstance) {
    ASSERT_NO_FATAL_FAILURE(describe(0x805));
    bundle.set_features(0x1);
    ASSERT_NO_FATAL_FAILURE(create_instance());
    // The bloom parameters were described, but the instance has no bloom section.
    EXPECT_TRUE(instance->effect().params().find("bloomImpact"));
    EXPECT_FALSE(bundle.current_state(*instance).bloom_options.available);
    EXPECT_TRUE(bundle.current_state(*instance).input.available);
}

TEST_F(TestBundleTest, EveryTestBundleStartsWithTheShippedMasks) {
    // 0x1 has no bloom, so finding bloomGroup below shows that constructing the second bundle
    // reset the shared factory.
    bundle.set_features(0x1);
    TestBundle again(host);
    ASSERT_EQ(again.plugin().load(), kOfxStatOK);
    ASSERT_EQ(again.plugin().describe(), kOfxStatOK);
    ASSERT_EQ(again.plugin().describe_in_context(filter), kOfxStatOK);
    EXPECT_TRUE(again.plugin().context_descriptor(filter).params().find("bloomGroup"));
}

TEST_F(TestBundleTest, AParameterNoDescribeDefinesReachesTheInstance) {
    ASSERT_NO_FATAL_FAILURE(describe(0x805));
    ASSERT_FALSE(described("cameraExposureComp"));
    ofxhost::Param& exposure =
        bundle.define_param(filter, kOfxParamTypeDouble, "cameraExposureComp");
    // Starts hidden, so that the 0 read after creation can only come from the plug-in.
    exposure.properties.set_int(kOfxParamPropSecret, 1);
    ASSERT_NO_FATAL_FAILURE(create_instance());

    // The input section found it: it shows it, and divides it by the exposure's step count, 4.
    ofxhost::Param* found = instance->effect().params().find("cameraExposureComp");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->properties.get_int(kOfxParamPropSecret), 0);
    ASSERT_EQ(ofxhost::user_edit(bundle.plugin(), instance->effect(), "cameraExposureComp",
                                 std::vector<double>{1.0}),
              kOfxStatOK);
    // 1.0 / 4 is 0.25, which a float holds exactly, so plain equality will do.
    EXPECT_EQ(bundle.render_state(*instance, 0.0).input.camera.exposure.compensation, 0.25f);
    EXPECT_THROW(bundle.define_param(filter, kOfxParamTypeDouble, "cameraExposureComp"),
                 std::runtime_error);
}

TEST_F(TestBundleTest, HostOptionsSetAfterLoadReachTheLaterActions) {
    ASSERT_EQ(bundle.plugin().load(), kOfxStatOK);
    ofxhost::HostOptions lacking;
    // With this property unknown to the host, describe cannot set it and has to report failure.
    lacking.unknown_properties = {kOfxImageEffectPluginPropGrouping};
    host.set_options(lacking);
    EXPECT_EQ(bundle.plugin().describe(), kOfxStatFailed);

    ofxhost::HostOptions renamed;
    renamed.name = "Resolve";
    host.set_options(renamed);
    EXPECT_EQ(host.properties().get_string(kOfxPropName), "Resolve");
    EXPECT_EQ(bundle.plugin().describe(), kOfxStatOK);
    // The host name is judged by load and not by describe, so the same renamed host passes one and
    // is refused by the other.
    EXPECT_EQ(bundle.plugin().load(), kOfxStatErrMissingHostFeature);
}

}  // namespace
