#pragma once

#include <stdexcept>
#include <string>

#include "ofxsupport/ofx_core.h"

// What the layer throws. The action dispatcher turns each into the status the host receives.

namespace OFX::Exception {

// The host lacks something the plug-in needs; the action answers kOfxStatErrMissingHostFeature.
class HostInadequate : public std::runtime_error {
  public:
    explicit HostInadequate(const std::string& what) : std::runtime_error(what) {}
};

// A suite call failed with the given status; the text names the call and its subject.
class Suite : public std::runtime_error {
  public:
    Suite(OfxStatus status, const std::string& what) : std::runtime_error(what), status_(status) {}
    OfxStatus status() const noexcept { return status_; }

  private:
    OfxStatus status_;
};

}  // namespace OFX::Exception
