#pragma once

#include <string>

#include "ofxsupport/ofx_core.h"
#include "ofxsupport/property_set.h"

// Interacts: what a plug-in draws in and reads from the host's viewer. An overlay interact
// belongs to one effect instance; the host creates it through the overlay's main entry, which
// the effect's describe registers (ImageEffectDescriptor::setOverlayInteractDescriptor).

namespace OFX {

class ImageEffect;

// The arguments every interact action carries: the time and the render scale of the view.
struct InteractArgs {
    double time = 0.0;
    OfxPointD renderScale{1.0, 1.0};
};

struct DrawArgs : InteractArgs {};

// Pen events: the pen's position in canonical coordinates.
struct PenArgs : InteractArgs {
    OfxPointD penPosition{0.0, 0.0};
};

struct KeyArgs : InteractArgs {
    int keySymbol = 0;
    std::string keyString;
};

struct FocusArgs : InteractArgs {};

// One interact instance. Each event handler returns true when it handled the event; the
// dispatcher then answers kOfxStatOK, otherwise kOfxStatReplyDefault.
class Interact {
  public:
    // Throws OFX::Exception::HostInadequate when the host has no interact suite and
    // OFX::Exception::Suite when it refuses the interact's property set.
    explicit Interact(OfxInteractHandle handle);
    virtual ~Interact() = default;
    Interact(const Interact&) = delete;
    Interact& operator=(const Interact&) = delete;

    OfxInteractHandle getHandle() const { return handle_; }
    PropertySet& getPropertySet() { return properties_; }

    // Asks the host to draw the interact again; throws OFX::Exception::Suite when it refuses.
    void requestRedraw() const;
    void swapBuffers() const;

    virtual bool draw(const DrawArgs& /*args*/) { return false; }
    virtual bool penMotion(const PenArgs& /*args*/) { return false; }
    virtual bool penDown(const PenArgs& /*args*/) { return false; }
    virtual bool penUp(const PenArgs& /*args*/) { return false; }
    virtual bool keyDown(const KeyArgs& /*args*/) { return false; }
    virtual bool keyUp(const KeyArgs& /*args*/) { return false; }
    virtual bool keyRepeat(const KeyArgs& /*args*/) { return false; }
    virtual void gainFocus(const FocusArgs& /*args*/) {}
    virtual void loseFocus(const FocusArgs& /*args*/) {}

  private:
    OfxInteractHandle handle_;
    PropertySet properties_;
};

// An interact over an effect instance's view: its effect is the one named by the interact's
// OfxPropEffectInstance.
class OverlayInteract : public Interact {
  public:
    OverlayInteract(OfxInteractHandle handle, ImageEffect* effect);

    ImageEffect* getEffect() const { return effect_; }

  private:
    ImageEffect* effect_;
};

// What describe registers: the overlay's main entry and the factory of its instances.
class EffectOverlayDescriptor {
  public:
    virtual ~EffectOverlayDescriptor() = default;

    // The interact's describe action; sets nothing by default.
    virtual void describe() {}
    // A heap object the layer owns from then on.
    virtual OverlayInteract* createInstance(OfxInteractHandle handle, ImageEffect* effect) = 0;
    virtual OfxPluginEntryPoint* getMainEntry() const = 0;
};

namespace Private {

// The whole interact dispatcher: creates, drives and destroys the descriptor's instances, with
// every exception turned into a status (kOfxStatFailed, or kOfxStatErrMemory).
OfxStatus interact_main_entry(EffectOverlayDescriptor& descriptor, const char* action,
                              const void* handle, OfxPropertySetHandle inArgs,
                              OfxPropertySetHandle outArgs);

}  // namespace Private

// Supplies the main entry: DescriptorT is the deriving descriptor, InstanceT the overlay it
// makes (constructed from the interact handle and the effect). The entry forwards every action
// to the dispatcher with one descriptor of the type, built on first use.
template <class DescriptorT, class InstanceT>
class DefaultEffectOverlayDescriptor : public EffectOverlayDescriptor {
  public:
    OverlayInteract* createInstance(OfxInteractHandle handle, ImageEffect* effect) override {
        return new InstanceT(handle, effect);
    }
    OfxPluginEntryPoint* getMainEntry() const override { return &overlayMainEntry; }

    static OfxStatus overlayMainEntry(const char* action, const void* handle,
                                      OfxPropertySetHandle inArgs, OfxPropertySetHandle outArgs) {
        static DescriptorT descriptor;
        return Private::interact_main_entry(descriptor, action, handle, inArgs, outArgs);
    }
};

}  // namespace OFX
