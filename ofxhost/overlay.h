#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "ofxhost/effect.h"
#include "ofxhost/property_set.h"
#include "ofxsupport/ofx_core.h"

// An effect instance's overlay as a viewer would drive it: the plug-in's overlay main entry
// (the descriptor's OfxImageEffectPluginPropOverlayInteractV1), one interact for the instance
// and the events a user makes in the view. Get one through Instance::create_overlay:
//
//     ASSERT_EQ(created.instance->create_overlay(), kOfxStatOK);
//     ofxhost::Overlay& overlay = *created.instance->overlay();
//     overlay.pen_down({960, 540}); overlay.pen_motion({1920, 1080}); overlay.pen_up({1920, 1080});
//
// Each event returns the plug-in's status (kOfxStatOK handled, kOfxStatReplyDefault not). The
// values the plug-in sets during an event are reported to the instance afterwards, as for any
// other action (param_edits.h).

namespace ofxhost {

class Plugin;

// What an OfxInteractHandle points to: the interact's properties and what it asked of the host.
class Interact {
  public:
    Interact() = default;
    Interact(const Interact&) = delete;
    Interact& operator=(const Interact&) = delete;

    OfxInteractHandle handle() { return reinterpret_cast<OfxInteractHandle>(this); }
    static Interact* from_handle(OfxInteractHandle handle) {
        return reinterpret_cast<Interact*>(handle);
    }

    PropertySet& properties() { return properties_; }
    // How often the plug-in asked for a redraw and for a buffer swap.
    int redraws() const { return redraws_; }
    int swaps() const { return swaps_; }
    void count_redraw() { ++redraws_; }
    void count_swap() { ++swaps_; }

  private:
    PropertySet properties_;
    std::atomic<int> redraws_ = 0;
    std::atomic<int> swaps_ = 0;
};

// Where an event happens: the pen position in canonical coordinates, the time and the render
// scale of the view.
struct ViewEvent {
    OfxPointD position{0.0, 0.0};
    double time = 0.0;
    OfxPointD scale{1.0, 1.0};
};

class Overlay {
  public:
    // The entry must be the plug-in's overlay main entry.
    Overlay(Plugin& plugin, Effect& instance, OfxPluginEntryPoint* entry);
    // Sends destroy-instance when the overlay was created and not destroyed.
    ~Overlay();
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    // Describe, then create-instance. Called once, by Instance::create_overlay.
    OfxStatus create();
    // Throws HostError when not created or already destroyed.
    OfxStatus destroy();
    bool alive() const { return alive_; }

    OfxStatus draw(const ViewEvent& event = {});
    OfxStatus pen_motion(const ViewEvent& event);
    OfxStatus pen_down(const ViewEvent& event);
    OfxStatus pen_up(const ViewEvent& event);
    OfxStatus key_down(int symbol, const std::string& text, const ViewEvent& event = {});
    OfxStatus key_up(int symbol, const std::string& text, const ViewEvent& event = {});
    OfxStatus key_repeat(int symbol, const std::string& text, const ViewEvent& event = {});
    OfxStatus gain_focus(const ViewEvent& event = {});
    OfxStatus lose_focus(const ViewEvent& event = {});

    Interact& interact() { return interact_; }

  private:
    OfxStatus send(const char* action, Interact& target, PropertySet* in_args);
    OfxStatus send_event(const char* action, PropertySet& in_args);
    // The arguments every event carries.
    void define_view_args(PropertySet& in_args, const ViewEvent& event);
    // Draw and the focus events: the view's arguments alone.
    OfxStatus view(const char* action, const ViewEvent& event);
    OfxStatus pen(const char* action, const ViewEvent& event, double pressure);
    OfxStatus key(const char* action, int symbol, const std::string& text, const ViewEvent& event);

    Plugin& plugin_;
    Effect& instance_;
    OfxPluginEntryPoint* entry_;
    Interact descriptor_;
    Interact interact_;
    bool alive_ = false;
};

}  // namespace ofxhost
