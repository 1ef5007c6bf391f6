#pragma once

#include <stdexcept>
#include <string>

namespace ofxhost {

// A failure on the host's side: no bundle, a binary that cannot be loaded or lacks the entry
// points, a call made out of order. The text says what and where.
class HostError : public std::runtime_error {
  public:
    explicit HostError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace ofxhost
