/*
 * Loads the minimal C plug-in and checks what it sees of the host's options. The first test
 * changes the options between two loads and reads the outcome from the host's properties and from
 * the message the plug-in sends on load. The second records each action through the observer and
 * compares the list with the calls made.
 */
#include "ofxhost/host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofxsupport/ofx_names.h"

// The host's options after it was made: what the plug-in reads next, and the actions it is told
// of.

namespace {

constexpr char minimal_id[] = "test.minimal.c";

TEST(HostOptions, SetAfterLoadAreWhatThePluginReadsNext) {
    ofxhost::Host host;
    ofxhost::Plugin& plugin = host.open(MINIMAL_BUNDLE).plugin(minimal_id);
    ASSERT_EQ(plugin.load(), kOfxStatOK);

    ofxhost::HostOptions options;
    options.name = "OtherHost";
    options.label = "Other Host";
    // Names a property the host is to act as if it did not know.
    options.unknown_properties = {kOfxImageEffectPropSupportsOverlays};
    host.set_options(options);
    EXPECT_EQ(host.properties().get_string(kOfxPropName), "OtherHost");
    EXPECT_EQ(host.properties().get_string(kOfxPropLabel), "Other Host");
    EXPECT_FALSE(host.properties().contains(kOfxImageEffectPropSupportsOverlays));
    // The second load runs the plug-in's load action again, which reads the host's name afresh.
    // The first message is still there, as changing the options does not clear the list.
    ASSERT_EQ(plugin.load(), kOfxStatOK);
    const auto messages = host.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "loaded by DaVinciResolve");
    EXPECT_EQ(messages[1].text, "loaded by OtherHost");

    // The host's properties start again from the options: a forgotten one comes back.
    host.set_options({});
    EXPECT_EQ(host.properties().get_int(kOfxImageEffectPropSupportsOverlays), 1);
    EXPECT_EQ(host.properties().get_string(kOfxPropName), "DaVinciResolve");
}

TEST(HostOptions, TheObserverIsToldOfEveryActionBeforeThePluginRunsIt) {
    struct Told {
        std::string action;
        const void* handle;
        std::string context;

        bool operator==(const Told&) const = default;
    };
    // Declared before the host, and so destroyed after it, because the observer writes to it by
    // reference.
    std::vector<Told> told;
    ofxhost::HostOptions options;
    options.observe_action = [&told](const char* action, const void* handle,
                                     const ofxhost::PropertySet* in_args) {
        // The arguments may be null, so the pointer is tested before the property is looked up.
        const bool has_context = in_args && in_args->contains(kOfxImageEffectPropContext);
        told.push_back(
            {action, handle, has_context ? in_args->get_string(kOfxImageEffectPropContext) : ""});
    };
    ofxhost::Host host(options);
    ofxhost::Plugin& plugin = host.open(MINIMAL_BUNDLE).plugin(minimal_id);
    ASSERT_EQ(plugin.load(), kOfxStatOK);
    ASSERT_EQ(plugin.describe(), kOfxStatOK);
    ASSERT_EQ(plugin.describe_in_context(kOfxImageEffectContextFilter), kOfxStatOK);

    // Handles are compared by address: null for load, and for the describe actions the handle of
    // the descriptor being filled.
    const std::vector<Told> expected{
        {kOfxActionLoad, nullptr, ""},
        {kOfxActionDescribe, plugin.descriptor().handle(), ""},
        {kOfxImageEffectActionDescribeInContext,
         plugin.context_descriptor(kOfxImageEffectContextFilter).handle(),
         kOfxImageEffectContextFilter},
    };
    EXPECT_EQ(told, expected);
}

}  // namespace
