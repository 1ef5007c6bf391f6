#include "tests/contexts/filter_plugin_fixture.h"

#include <stdexcept>

#include "ofxsupport/ofx_names.h"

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
