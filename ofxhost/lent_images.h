#pragma once

#include <cstddef>

#include "ofxhost/effect.h"
#include "ofxsupport/ofx_core.h"

// The images the host has handed out through clipGetImage and not yet got back. Each is a
// property set of its own, made from the clip's image when lent and destroyed when given back.
// Thread-safe: instances render on several threads at once.

namespace ofxhost {

// A new image property set describing the clip's image.
OfxPropertySetHandle lend_image(const Clip& clip, const ClipImage& image);
// False for a handle that is not a lent image (never lent, or given back already).
bool give_back_image(OfxPropertySetHandle image);
// Images of that clip not given back yet.
std::size_t lent_image_count(const Clip& clip);

}  // namespace ofxhost
