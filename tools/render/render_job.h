#pragma once

#include <functional>

#include "ofxhost/frame_render.h"
#include "ofxhost/instance.h"
#include "tools/render/command_line.h"
#include "tools/render/plugin_session.h"

namespace talvoren::render {

// One instance of the plug-in set up as the request asks: preset, quality, then every --set in
// order, each as the user's edit. Setting a slider that the default preset hides switches the
// preset selector to "custom" first. Throws std::runtime_error with a one-line reason for an
// unknown parameter, a value it does not take, a parameter the plug-in hides at that moment,
// or an edit the plug-in refuses.
class ConfiguredInstance {
  public:
    ConfiguredInstance(PluginSession& session, const RenderRequest& request);

    // Renders one frame; throws std::runtime_error with the plug-in's own message when the
    // render fails. A recycled frame of the source's size (an earlier output) becomes the output
    // without being cleared, as ofxhost::render_frame takes it.
    ofxhost::RgbaFrame render(const ofxhost::RgbaFrame& source, const RenderRequest& request,
                              ofxhost::RgbaFrame recycled = {});

  private:
    void edit(const std::string& name, const std::string& text, double time);
    bool hidden(const std::string& name) const;
    bool preset_is_custom() const;

    PluginSession& session_;
    std::unique_ptr<ofxhost::Instance> instance_;
};

// Reads the input, renders it and writes the output. before_opencv_decode runs as read_image
// (image_file.h) calls it: once the input's bytes are read, when they are a PNG or TIFF file.
void run_render_job(const RenderRequest& request,
                    const std::function<void()>& before_opencv_decode = {});

}  // namespace talvoren::render
