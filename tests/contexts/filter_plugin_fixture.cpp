#include "tests/contexts/filter_plugin_fixture.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <variant>

#include "ofxhost/param_edits.h"
#include "ofxsupport/ofx_names.h"

std::vector<std::string> labels_of(const ofxhost::PropertySet& p) {
    return {p.get_string(kOfxPropLabel), p.get_string(kOfxPropShortLabel),
            p.get_string(kOfxPropLongLabel)};
}

void expect_slider(const ofxhost::PropertySet& p, const SliderRow& row) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(p.get_string(kOfxParamPropType), kOfxParamTypeDouble);
    EXPECT_EQ(labels_of(p), std::vector<std::string>(3, row.label));
    EXPECT_EQ(p.get_string(kOfxParamPropHint), row.hint);
    EXPECT_EQ(p.get_string(kOfxParamPropParent), row.group);
    EXPECT_EQ(p.get_double(kOfxParamPropDefault), row.value);
    EXPECT_EQ(p.get_double(kOfxParamPropMin), row.min);
    EXPECT_EQ(p.get_double(kOfxParamPropMax), row.max);
    EXPECT_EQ(p.get_double(kOfxParamPropDisplayMin), row.min);
    EXPECT_EQ(p.get_double(kOfxParamPropDisplayMax), row.max);
    EXPECT_EQ(p.get_double(kOfxParamPropIncrement), row.increment);
    EXPECT_EQ(p.get_string(kOfxParamPropDoubleType), kOfxParamDoubleTypeScale);
    EXPECT_EQ(p.get_int(kOfxParamPropEvaluateOnChange), 1);
}

void expect_int_slider(const ofxhost::PropertySet& p, const IntSliderRow& row) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(p.get_string(kOfxParamPropType), kOfxParamTypeInteger);
    EXPECT_EQ(labels_of(p), std::vector<std::string>(3, row.label));
    EXPECT_EQ(p.get_string(kOfxParamPropHint), row.hint);
    EXPECT_EQ(p.get_string(kOfxParamPropParent), row.group);
    EXPECT_EQ(p.get_int(kOfxParamPropDefault), row.value);
    EXPECT_EQ(p.get_int(kOfxParamPropMin), row.min);
    EXPECT_EQ(p.get_int(kOfxParamPropMax), row.max);
    EXPECT_EQ(p.get_int(kOfxParamPropDisplayMin), row.min);
    EXPECT_EQ(p.get_int(kOfxParamPropDisplayMax), row.max);
    EXPECT_EQ(p.get_int(kOfxParamPropEvaluateOnChange), 1);
}

void expect_checkbox(const ofxhost::PropertySet& p, const CheckboxRow& row) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(p.get_string(kOfxParamPropType), kOfxParamTypeBoolean);
    EXPECT_EQ(labels_of(p), std::vector<std::string>(3, row.label));
    EXPECT_EQ(p.get_string(kOfxParamPropParent), row.group);
    EXPECT_EQ(p.get_int(kOfxParamPropDefault), row.value);
    EXPECT_EQ(p.get_int(kOfxParamPropAnimates), row.animates);
    EXPECT_EQ(p.get_int(kOfxParamPropEvaluateOnChange), 1);
}

std::vector<std::string> children_from(const ofxhost::PropertySet& page, const std::string& first,
                                       std::size_t count) {
    const std::vector<std::string> children = page.get_strings(kOfxParamPropPageChild);
    const auto from = std::find(children.begin(), children.end(), first);
    const auto to = from + static_cast<std::ptrdiff_t>(
                               std::min(count, static_cast<std::size_t>(children.end() - from)));
    return {from, to};
}

void FilterPluginFixture::describe(ofxhost::Library& library, const std::string& id) {
    plugin = &library.plugin(id);
    ASSERT_EQ(plugin->load(), kOfxStatOK);
    ASSERT_EQ(plugin->describe(), kOfxStatOK);
    ASSERT_EQ(plugin->describe_in_context(kOfxImageEffectContextFilter), kOfxStatOK);
}

void FilterPluginFixture::create_instance() {
    ofxhost::CreatedInstance made = plugin->create_instance(kOfxImageEffectContextFilter);
    ASSERT_EQ(made.status, kOfxStatOK);
    created = std::move(made.instance);
}

const ofxhost::PropertySet& FilterPluginFixture::described(const std::string& name) {
    const ofxhost::Param* found =
        plugin->context_descriptor(kOfxImageEffectContextFilter).params().find(name);
    if (!found) {
        throw std::runtime_error("not described: " + name);
    }
    return found->properties;
}

ofxhost::Param& FilterPluginFixture::param(const std::string& name) {
    ofxhost::Param* found = effect().params().find(name);
    if (!found) {
        throw std::runtime_error("no parameter " + name);
    }
    return *found;
}

bool FilterPluginFixture::is_secret(const std::string& name) {
    return param(name).properties.get_int(kOfxParamPropSecret) != 0;
}

std::vector<std::string> FilterPluginFixture::page_children_starting(const std::string& prefix) {
    std::vector<std::string> children;
    for (const auto& p :
         plugin->context_descriptor(kOfxImageEffectContextFilter).params().params()) {
        if (p->properties.get_string(kOfxParamPropType) == kOfxParamTypePage) {
            for (const std::string& child : p->properties.get_strings(kOfxParamPropPageChild)) {
                if (child.starts_with(prefix)) {
                    children.push_back(child);
                }
            }
        }
    }
    return children;
}

double FilterPluginFixture::double_value(const std::string& name, double time) {
    return std::get<std::vector<double>>(param(name).value.at(time)).front();
}

int FilterPluginFixture::int_value(const std::string& name, double time) {
    return std::get<std::vector<int>>(param(name).value.at(time)).front();
}

void FilterPluginFixture::edit(const std::string& name, ofxhost::ParamData value, double time) {
    ASSERT_EQ(ofxhost::user_edit(*plugin, effect(), name, std::move(value), time), kOfxStatOK)
        << name;
}
