#pragma once

#include "ofxsupport/ofx_core.h"
#include "ofxsupport/property_set.h"

namespace OFX {
class ImageEffect;
}

namespace OFX::Private {

// The effect's property set; throws OFX::Exception::Suite when the host refuses it.
PropertySet effect_properties(OfxImageEffectHandle effect);

// The instance the create-instance action stored on the effect; throws OFX::Exception::Suite
// (kOfxStatErrBadHandle) when it holds none.
ImageEffect& instance_of(OfxImageEffectHandle effect);

}  // namespace OFX::Private
