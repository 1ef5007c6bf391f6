#pragma once

#include <string>

#include "ofxsupport/ofx_core.h"

namespace OFX {

namespace Message {

// The message types the plug-in posts.
enum MessageTypeEnum { eMessageError, eMessageWarning };

}  // namespace Message

namespace Private {

// Posts through the host's message suite (version 1), with the text as the argument of a "%s"
// format, so a '%' in it is shown rather than read as a conversion. kOfxStatErrMissingHostFeature
// when the host has no message suite; otherwise the host's answer. Never throws.
OfxStatus post_message(OfxImageEffectHandle effect, Message::MessageTypeEnum type,
                       const std::string& id, const std::string& text) noexcept;

}  // namespace Private
}  // namespace OFX
