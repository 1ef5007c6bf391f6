#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ofxhost/host.h"
#include "ofxhost/param_value.h"
#include "ofxhost/plugin.h"
#include "ofxhost/property_set.h"

// The plug-in of the built bundle.
inline constexpr char bloom_plugin_id[] = "com.talvoren.bloom.v7";

// A parameter's label, short label and long label.
std::vector<std::string> labels_of(const ofxhost::PropertySet& p);

// A slider's row of a describe table: one text for its three labels, one range to drag and to
// show, a scale.
struct SliderRow {
    const char* name;
    const char* group;
    const char* label;
    const char* hint;
    double value;
    double min;
    double max;
    double increment = 1.0;
};
void expect_slider(const ofxhost::PropertySet& p, const SliderRow& row);

// An integer slider's row of a describe table: one text for its three labels, one range to drag
// and to show.
struct IntSliderRow {
    const char* name;
    const char* group;
    const char* label;
    const char* hint;
    int value;
    int min;
    int max;
};
void expect_int_slider(const ofxhost::PropertySet& p, const IntSliderRow& row);

// A checkbox's row of a describe table: one text for its three labels.
struct CheckboxRow {
    const char* name;
    const char* group;
    const char* label;
    int value;
    int animates;
};
void expect_checkbox(const ofxhost::PropertySet& p, const CheckboxRow& row);

// The `count` children of `page` from `first` on, fewer where the page ends before.
std::vector<std::string> children_from(const ofxhost::PropertySet& page, const std::string& first,
                                       std::size_t count);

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
    // The parameter as describe-in-context left it; throws std::runtime_error when it is not
    // described.
    const ofxhost::PropertySet& described(const std::string& name);
    std::vector<std::string> described_labels(const std::string& name) {
        return labels_of(described(name));
    }
    // The instance's parameter; throws std::runtime_error when the instance has none of that name.
    ofxhost::Param& param(const std::string& name);
    std::vector<std::string> labels(const std::string& name) {
        return labels_of(param(name).properties);
    }
    bool is_secret(const std::string& name);
    // The described page's children whose names start with `prefix`, in page order.
    std::vector<std::string> page_children_starting(const std::string& prefix);
    double double_value(const std::string& name, double time = 0.0);
    int int_value(const std::string& name, double time = 0.0);

    // A user edit at `time`; asserts that the host and the plug-in took it.
    void edit(const std::string& name, ofxhost::ParamData value, double time = 0.0);

    ofxhost::Host host;
    ofxhost::Plugin* plugin = nullptr;
    std::unique_ptr<ofxhost::Instance> created;
};
