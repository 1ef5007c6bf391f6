#pragma once

#include "ofxsupport/ofx_core.h"

namespace OFX::Private {

// The render action: reads its in-arguments and runs the render of the effect's instance. An
// OFX::Exception::Suite the render throws becomes the action's status; any other failure
// leaves for the dispatcher.
OfxStatus render_action(OfxImageEffectHandle effect, OfxPropertySetHandle in_args);

}  // namespace OFX::Private
