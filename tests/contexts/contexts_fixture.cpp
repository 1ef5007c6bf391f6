#include "tests/contexts/contexts_fixture.h"

#include <variant>
#include <vector>

#include "ofxsupport/ofx_names.h"
#include "tests/ofxhost/linked_entry_points.h"

void ContextsFixture::SetUp() {
    ASSERT_NO_FATAL_FAILURE(
        describe(host.open_linked(linked_entry_points(), TALVOREN_BUNDLE_ROOT), plugin_id));
    ASSERT_NO_FATAL_FAILURE(create_instance());
}

contexts_test::ContextsInstance& ContextsFixture::instance() {
    return *static_cast<contexts_test::ContextsInstance*>(
        static_cast<OFX::ImageEffect*>(effect().properties().get_pointer(kOfxPropInstanceData)));
}

void ContextsFixture::set_double(const std::string& name, double value, double time) {
    ASSERT_EQ(ofxhost::user_edit(*plugin, effect(), name, std::vector<double>{value}, time),
              kOfxStatOK)
        << name;
}

void ContextsFixture::set_bool(const std::string& name, bool value, double time) {
    ASSERT_EQ(ofxhost::user_edit(*plugin, effect(), name, std::vector<int>{value ? 1 : 0}, time),
              kOfxStatOK)
        << name;
}

void ContextsFixture::set_string(const std::string& name, const std::string& value, double time) {
    ASSERT_EQ(ofxhost::user_edit(*plugin, effect(), name, value, time), kOfxStatOK) << name;
}

void ContextsFixture::press(const std::string& name) {
    ASSERT_EQ(ofxhost::user_press(*plugin, effect(), name), kOfxStatOK) << name;
}

double ContextsFixture::double_value(const std::string& name, double time) {
    return std::get<std::vector<double>>(param(name).value.at(time)).front();
}
