#pragma once

#include "ofxsupport/ofx_suites.h"

// The suite tables the host hands out. Each is one static table whose functions find their host
// objects through the handles they receive.

namespace ofxhost {

const OfxPropertySuiteV1* property_suite();
const OfxImageEffectSuiteV1* image_effect_suite();
const OfxParameterSuiteV1* parameter_suite();
const OfxMemorySuiteV1* memory_suite();
const OfxMultiThreadSuiteV1* multi_thread_suite();
const OfxMessageSuiteV1* message_suite_v1();
const OfxMessageSuiteV2* message_suite_v2();
const OfxInteractSuiteV1* interact_suite();

// What fetchSuite answers: the table for a known name and version, NULL for anything else.
const void* fetch_suite(const char* name, int version);

}  // namespace ofxhost
