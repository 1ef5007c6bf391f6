#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ofxhost/host.h"
#include "ofxhost/plugin.h"

// The plug-in of the built bundle.
inline constexpr char bloom_plugin_id[] = "com.talvoren.bloom.v7";

// A plug-in in our host, described in the filter context, and the filter instance a test makes
// of it.
class FilterPluginFixture : public ::testing::Test {
  protected:
    // Takes the plug-in `id` of `library`, loads it and has it describe itself and its filter
    // context; asserts each step.
    void describe(ofxhost::Library& library, const std::string& id);
    // A filter instance of the described plug-in, kept in `created`; asserts the plug-in made it.
    void create_instance();

    ofxhost::Effect& effect() { return created->effect(); }
    // Throws std::runtime_error when the instance has no parameter of that name.
    ofxhost::Param& param(const std::string& name);
    bool is_secret(const std::string& name);

    ofxhost::Host host;
    ofxhost::Plugin* plugin = nullptr;
    std::unique_ptr<ofxhost::Instance> created;
};
