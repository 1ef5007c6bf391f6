#pragma once

#include <string>

#include "ofxhost/param_edits.h"
#include "tests/contexts/contexts_plugin.h"
#include "tests/contexts/filter_plugin_fixture.h"

// One instance of the linked contexts plug-in in our host, and the user's side of it.
class ContextsFixture : public FilterPluginFixture {
  protected:
    void SetUp() override;

    contexts_test::ContextsInstance& instance();

    // User edits at `time`; each asserts that the host and the plug-in took it.
    void set_double(const std::string& name, double value, double time = 0.0);
    void set_bool(const std::string& name, bool value, double time = 0.0);
    void set_string(const std::string& name, const std::string& value, double time = 0.0);
    void press(const std::string& name);

    double double_value(const std::string& name, double time = 0.0);

    // Set by a derived fixture's constructor to run another variant of the plug-in.
    std::string plugin_id = contexts_test::plugin_id;
};
