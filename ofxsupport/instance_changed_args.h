#pragma once

#include "ofxsupport/ofx_core.h"

namespace OFX {

// Why a parameter changed: kOfxChangeUserEdited, kOfxChangePluginEdited or kOfxChangeTime.
enum InstanceChangeReason { eChangeUserEdit, eChangePluginEdit, eChangeTime };

// The arguments of an instance-changed action.
struct InstanceChangedArgs {
    InstanceChangeReason reason = eChangeUserEdit;
    double time = 0.0;
    OfxPointD renderScale = {1.0, 1.0};
};

}  // namespace OFX
