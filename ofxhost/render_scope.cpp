#include "ofxhost/render_scope.h"

namespace ofxhost {
namespace {

thread_local RenderScope* entered = nullptr;

}  // namespace

RenderScope::RenderScope(std::vector<std::pair<const Clip*, ClipImage>> images)
    : images_(std::move(images)) {}

const ClipImage* RenderScope::image_of(const Clip& clip) const {
    for (const auto& [held, image] : images_) {
        if (held == &clip) {
            return &image;
        }
    }
    return nullptr;
}

void RenderScope::record(const Message& message) {
    std::lock_guard lock(messages_mutex_);
    messages_.push_back(message);
}

std::vector<Message> RenderScope::messages() const {
    std::lock_guard lock(messages_mutex_);
    return messages_;
}

RenderScope* current_render() {
    return entered;
}

EnteredRender::EnteredRender(RenderScope* scope) : previous_(entered) {
    entered = scope;
}

EnteredRender::~EnteredRender() {
    entered = previous_;
}

const ClipImage* delivered_image(const Clip& clip) {
    if (entered) {
        if (const ClipImage* image = entered->image_of(clip)) {
            return image;
        }
    }
    return clip.image ? &*clip.image : nullptr;
}

}  // namespace ofxhost
