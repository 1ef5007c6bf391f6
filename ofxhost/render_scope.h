#pragma once

#include <mutex>
#include <utility>
#include <vector>

#include "ofxhost/clip_image.h"
#include "ofxhost/effect.h"
#include "ofxhost/message.h"

// What one render hands its plug-in and hears back, apart from the instance it renders: the
// images of its clips and the messages posted meanwhile. The thread that sends the render
// action enters the scope, and the threads the plug-in spawns through the multi-thread suite
// inherit it, so that renders of one instance that overlap each fetch their own frames (and
// their own pixels stay alive for exactly as long as their render) and keep their own messages.

namespace ofxhost {

class RenderScope {
  public:
    explicit RenderScope(std::vector<std::pair<const Clip*, ClipImage>> images);
    RenderScope(const RenderScope&) = delete;
    RenderScope& operator=(const RenderScope&) = delete;

    // The render's image of that clip; null when it brings none, so the clip's own applies.
    const ClipImage* image_of(const Clip& clip) const;
    void record(const Message& message);
    // Every message posted during the render, in the order posted.
    std::vector<Message> messages() const;

  private:
    const std::vector<std::pair<const Clip*, ClipImage>> images_;
    mutable std::mutex messages_mutex_;
    std::vector<Message> messages_;
};

// The render scope of this thread; null outside one.
RenderScope* current_render();

// Makes a scope (or none) this thread's for its lifetime.
class EnteredRender {
  public:
    explicit EnteredRender(RenderScope* scope);
    ~EnteredRender();
    EnteredRender(const EnteredRender&) = delete;
    EnteredRender& operator=(const EnteredRender&) = delete;

  private:
    RenderScope* previous_;
};

// The image a clip delivers on this thread: the current render's, else the clip's own; null
// when it has none.
const ClipImage* delivered_image(const Clip& clip);

}  // namespace ofxhost
