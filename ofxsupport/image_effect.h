#pragma once

#include <map>
#include <memory>
#include <string>

#include "ofxsupport/clip.h"
#include "ofxsupport/instance_changed_args.h"
#include "ofxsupport/message.h"
#include "ofxsupport/ofx_core.h"
#include "ofxsupport/param_set.h"
#include "ofxsupport/property_set.h"
#include "ofxsupport/render_arguments.h"

namespace OFX {

// The base of the plug-in's effect instances. The factory's createInstance makes one on the
// heap; the layer keeps it in the instance's OfxPropInstanceData and deletes it on
// destroy-instance. Instance actions reach it through the dispatcher, which answers
// kOfxStatReplyDefault for every action the instance does not handle. Its parameters are
// fetched through the ParamSet base.
class ImageEffect : public ParamSet {
  public:
    explicit ImageEffect(OfxImageEffectHandle handle);
    virtual ~ImageEffect() = default;
    ImageEffect(const ImageEffect&) = delete;
    ImageEffect& operator=(const ImageEffect&) = delete;

    OfxImageEffectHandle getHandle() const { return handle_; }
    PropertySet& getPropertySet() { return properties_; }

    // The instance-changed actions: a batch of changes opens with beginChanged, reports each
    // changed parameter through changedParam and closes with endChanged.
    virtual void beginChanged(InstanceChangeReason /*reason*/) {}
    virtual void changedParam(const InstanceChangedArgs& /*args*/,
                              const std::string& /*paramName*/) {}
    virtual void endChanged(InstanceChangeReason /*reason*/) {}

    // The render action. An OFX::Exception::Suite it throws becomes the action's status.
    virtual void render(const RenderArguments& /*args*/) {}

    // The instance's clip of that name, fetched from the host once and kept as long as the
    // instance. Throws OFX::Exception::Suite when the host has no such clip. Meant for the
    // instance's construction: it takes no lock.
    Clip* fetchClip(const std::string& name);

    // Groups the parameter edits that follow, up to endEditBlock, into one undoable step named
    // `name`. Both throw OFX::Exception::Suite when the host refuses.
    void beginEditBlock(const std::string& name);
    void endEditBlock();

    // OfxImageEffectPropProjectSize, in canonical coordinates.
    OfxPointD getProjectSize() const;

    // Posts a message about this instance to the host; see Private::post_message.
    OfxStatus sendMessage(Message::MessageTypeEnum type, const std::string& id,
                          const std::string& message) noexcept;

  private:
    OfxImageEffectHandle handle_;
    PropertySet properties_;
    std::map<std::string, std::unique_ptr<Clip>> clips_;
};

}  // namespace OFX
