#pragma once

#include <string>

#include "ofxsupport/ofx_core.h"

namespace OFX::Private {

// The begin-, end- and instance-changed actions.
bool is_instance_changed_action(const std::string& action);

// Runs one of them on the effect instance. A change of a clip is left to the host's default
// (kOfxStatReplyDefault): the instance does not follow clips. Throws OFX::Exception::Suite for
// a change reason the standard does not name.
OfxStatus dispatch_instance_changed(const std::string& action, OfxImageEffectHandle effect,
                                    OfxPropertySetHandle inArgs);

}  // namespace OFX::Private
