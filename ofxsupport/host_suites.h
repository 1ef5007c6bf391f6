#pragma once

#include "ofxsupport/ofx_core.h"
#include "ofxsupport/ofx_suites.h"

// The host the plug-in was given and the suites fetched from it. The host record arrives through
// the plug-in record's setHost; the suites are fetched on the first action that needs them and
// again after a new host record arrives.

namespace OFX::Private {

void set_host(OfxHost* host);

struct HostSuites {
    OfxHost* host = nullptr;
    const OfxPropertySuiteV1* property = nullptr;
    const OfxImageEffectSuiteV1* image_effect = nullptr;
    const OfxParameterSuiteV1* parameter = nullptr;
    // Null from a host without overlays: only interacts need it.
    const OfxInteractSuiteV1* interact = nullptr;
};

// The suites every action needs; throws OFX::Exception::HostInadequate when there is no host
// record or it lacks one of them.
HostSuites host_suites();

}  // namespace OFX::Private
