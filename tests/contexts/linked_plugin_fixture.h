#pragma once

#include <string>

#include "ofxsupport/image_effect.h"
#include "ofxsupport/ofx_names.h"
#include "tests/contexts/filter_plugin_fixture.h"
#include "tests/ofxhost/linked_entry_points.h"

// One filter instance of a plug-in linked into the test program, and the plug-in's own object
// behind it, an `Instance`.
template <class Instance>
class LinkedPluginFixture : public FilterPluginFixture {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(
            describe(host.open_linked(linked_entry_points(), TALVOREN_BUNDLE_ROOT), plugin_id));
        ASSERT_NO_FATAL_FAILURE(create_instance());
    }

    Instance& instance() {
        return *static_cast<Instance*>(static_cast<OFX::ImageEffect*>(
            effect().properties().get_pointer(kOfxPropInstanceData)));
    }

    // Set by a derived fixture's constructor.
    std::string plugin_id;
};
