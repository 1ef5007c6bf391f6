#pragma once

#include <memory>

#include "ofxhost/effect.h"
#include "ofxsupport/ofx_core.h"

namespace ofxhost {

class Plugin;

// A live effect instance. destroy() sends destroy-instance; the destructor sends it when that
// has not happened yet. The plug-in must outlive its instances.
class Instance {
  public:
    Instance(Plugin& plugin, std::unique_ptr<Effect> effect);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    Effect& effect() { return *effect_; }
    bool alive() const { return alive_; }
    // Throws HostError when already destroyed.
    OfxStatus destroy();

  private:
    Plugin& plugin_;
    std::unique_ptr<Effect> effect_;
    bool alive_ = true;
};

}  // namespace ofxhost
