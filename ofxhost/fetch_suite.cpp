/*
 * Looks up the function table for a suite by name and version, both of which must match exactly,
 * so an unlisted version gives null just as an unknown name does.
 */
#include <cstring>

#include "ofxhost/suites.h"
#include "ofxsupport/ofx_names.h"

namespace ofxhost {

const void* fetch_suite(const char* name, int version) {
    if (!name) {
        return nullptr;
    }
    // Names are compared by content, since the plug-in's string need not share an address with the
    // host's constant.
    const auto is = [name, version](const char* suite, int suite_version) {
        return std::strcmp(name, suite) == 0 && version == suite_version;
    };
    if (is(kOfxPropertySuite, 1)) {
        return property_suite();
    }
    if (is(kOfxImageEffectSuite, 1)) {
        return image_effect_suite();
    }
    if (is(kOfxParameterSuite, 1)) {
        return parameter_suite();
    }
    if (is(kOfxMemorySuite, 1)) {
        return memory_suite();
    }
    if (is(kOfxMultiThreadSuite, 1)) {
        return multi_thread_suite();
    }
    if (is(kOfxMessageSuite, 1)) {
        return message_suite_v1();
    }
    if (is(kOfxMessageSuite, 2)) {
        return message_suite_v2();
    }
    if (is(kOfxInteractSuite, 1)) {
        return interact_suite();
    }
    return nullptr;
}

}  // namespace ofxhost
