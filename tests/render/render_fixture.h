#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ofxhost/frame_render.h"
#include "ofxhost/host.h"
#include "ofxhost/instance.h"
#include "ofxhost/library.h"
#include "ofxhost/plugin.h"

namespace talvoren::test {

inline constexpr char plugin_id[] = "com.talvoren.bloom.v7";

// A dark frame with a few lights well above 1 and a soft ramp, so that the bloom has
// something to spread; `seed` moves the lights.
ofxhost::RgbaFrame night_frame(int width, int height, int seed = 0);

// The plug-in loaded as the host "DaVinciResolve" and described in the filter context.
class RenderSession {
  public:
    // From a bundle folder.
    explicit RenderSession(const std::string& bundle);
    // From the entry points linked into the test.
    RenderSession(const ofxhost::EntryPoints& linked, const std::string& bundle);

    ofxhost::Host& host() { return *host_; }
    ofxhost::Plugin& plugin() { return *plugin_; }
    // A new instance in the filter context; fails the test when create-instance refuses.
    std::unique_ptr<ofxhost::Instance> create_instance();

  private:
    void prepare();

    std::unique_ptr<ofxhost::Host> host_;
    ofxhost::Plugin* plugin_ = nullptr;
};

// The largest absolute difference of two frames of one size; infinity for different sizes.
float max_difference(const ofxhost::RgbaFrame& a, const ofxhost::RgbaFrame& b);

}  // namespace talvoren::test
