/*
 * Sends one message to the user through the host, fetching the message suite afresh on each post
 * and translating the message type into the string the suite expects.
 */
#include "ofxsupport/message.h"

#include "ofxsupport/host_suites.h"
#include "ofxsupport/ofx_names.h"
#include "ofxsupport/ofx_suites.h"

namespace OFX::Private {
namespace {

const char* type_name(Message::MessageTypeEnum type) {
    switch (type) {
        case Message::eMessageError:
            return kOfxMessageError;
        case Message::eMessageWarning:
            return kOfxMessageWarning;
    }
    // Reached only by a value outside the enumerators, which is then posted as an error.
    return kOfxMessageError;
}

}  // namespace

OfxStatus post_message(OfxImageEffectHandle effect, Message::MessageTypeEnum type,
                       const std::string& id, const std::string& text) noexcept {
    try {
        OfxHost* host = host_suites().host;
        const auto* suite = static_cast<const OfxMessageSuiteV1*>(
            host->fetchSuite ? host->fetchSuite(host->host, kOfxMessageSuite, 1) : nullptr);
        // A host record with no fetchSuite function ends here too, as if the suite were absent.
        if (!suite || !suite->message) {
            return kOfxStatErrMissingHostFeature;
        }
        return suite->message(effect, type_name(type), id.c_str(), "%s", text.c_str());
    } catch (...) {
        // Messages are sent while a failure is being reported; that must not fail in turn.
        return kOfxStatErrMissingHostFeature;
    }
}

}  // namespace OFX::Private
