#pragma once

#include "ofxsupport/exceptions.h"
#include "ofxsupport/ofx_core.h"

namespace OFX::Private {

// Runs a property read and answers `absent` when the host does not know the property
// (kOfxStatErrUnknown), as an older host or one without an extension would not; any other
// refusal still throws.
template <class ReadT>
auto read_optional(ReadT read, decltype(read()) absent) {
    try {
        return read();
    } catch (const Exception::Suite& error) {
        if (error.status() != kOfxStatErrUnknown) {
            throw;
        }
        return absent;
    }
}

}  // namespace OFX::Private
