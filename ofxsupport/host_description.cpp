#include "ofxsupport/host_description.h"

#include "ofxsupport/host_suites.h"
#include "ofxsupport/ofx_names.h"
#include "ofxsupport/property_set.h"

namespace OFX {
namespace {

// Written by the load action only; the host calls load before any other action.
ImageEffectHostDescription description;

}  // namespace

const ImageEffectHostDescription* getImageEffectHostDescription() {
    return &description;
}

namespace Private {

void read_host_description() {
    const PropertySet host(host_suites().host->host);
    description.hostName = host.propGetString(kOfxPropName);
    description.hostLabel = host.propGetString(kOfxPropLabel);
}

}  // namespace Private
}  // namespace OFX
