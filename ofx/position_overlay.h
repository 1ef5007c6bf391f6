#pragma once

#include <cmath>
#include <cstdint>
#include <mutex>
#include <optional>

#include "ofx/interaction.h"
#include "ofxsupport/interact.h"
#include "ofxsupport/param_instances.h"

namespace talvoren::ofx {

// An overlay that drags a centre point in the viewer into a 2D position parameter, in units
// where the project's centre is (0, 0) and its edges are -1 and 1 (y not flipped). It draws
// nothing. ParamNames gives the position's name (`position`) and the name of a Boolean that is
// true while a drag is under way (`interaction`); both must exist, or creating the overlay
// throws and the host shows none.
//
// A drag is pen down, motion, pen up. Every pen event is left to the host when the position
// is secret or disabled or the host draws its own handle, and so is any event that needs the
// project size while that size is not a positive finite one. A drag is one edit block, closed
// by pen up or by the loss of focus.
template <class ParamNames>
class PositionInteract : public OFX::OverlayInteract {
  public:
    PositionInteract(OfxInteractHandle handle, OFX::ImageEffect* effect)
        : OFX::OverlayInteract(handle, effect), effect_(dynamic_cast<Interaction&>(*effect)) {
        std::lock_guard lock(effect_.instance_mutex);
        position_ = effect_.fetchDouble2DParam(ParamNames::position);
        in_progress_ = effect_.fetchBooleanParam(ParamNames::interaction);
        host_handle_ = position_->getHostHasNativeOverlayHandle();
    }

    bool penMotion(const OFX::PenArgs& args) override {
        if (!may_act()) {
            return false;
        }
        std::lock_guard lock(effect_.instance_mutex);
        return follow(args);
    }

    bool penDown(const OFX::PenArgs& args) override {
        if (!may_act() || !project_size()) {
            return false;
        }
        std::lock_guard lock(effect_.instance_mutex);
        // A second pen down in the same drag keeps its one edit block.
        if (drag_ != dragging) {
            drag_ = dragging;
            effect_.beginEditBlock(ParamNames::interaction);
            in_progress_->setValue(true);
        }
        return follow(args);
    }

    bool penUp(const OFX::PenArgs& /*args*/) override {
        std::lock_guard lock(effect_.instance_mutex);
        if (drag_ != dragging) {
            return false;
        }
        drag_ = released;
        const bool acts = may_act();
        in_progress_->setValue(false);
        // A position that became out of bounds for the overlay mid-drag keeps its last value.
        if (acts) {
            position_->setValue(last_x_, last_y_);
        }
        effect_.endEditBlock();
        return acts;
    }

    void loseFocus(const OFX::FocusArgs& /*args*/) override {
        std::lock_guard lock(effect_.instance_mutex);
        if (drag_ == idle) {
            return;
        }
        const bool was_dragging = drag_ == dragging;
        drag_ = idle;
        in_progress_->setValue(false);
        if (was_dragging) {
            effect_.endEditBlock();
        }
        requestRedraw();
    }

  private:
    enum Drag : std::int32_t { idle = 0, released = 1, dragging = 2 };

    struct Size {
        double width;
        double height;
    };

    bool may_act() const {
        return !host_handle_ && !position_->getIsSecret() && position_->getIsEnable();
    }

    // The project size when both sides are positive and finite.
    std::optional<Size> project_size() const {
        const OfxPointD size = effect_.getProjectSize();
        const auto usable = [](double side) { return std::isfinite(side) && side > 0.0; };
        if (!usable(size.x) || !usable(size.y)) {
            return std::nullopt;
        }
        return Size{size.x, size.y};
    }

    // Moves the position to the pen while dragging.
    bool follow(const OFX::PenArgs& args) {
        if (drag_ != dragging) {
            return false;
        }
        const std::optional<Size> size = project_size();
        if (!size) {
            return false;
        }
        last_x_ = (args.penPosition.x / size->width - 0.5) * 2.0;
        last_y_ = (args.penPosition.y / size->height - 0.5) * 2.0;
        position_->setValue(last_x_, last_y_);
        return true;
    }

    Interaction& effect_;
    std::int32_t drag_ = idle;
    OFX::Double2DParam* position_ = nullptr;
    OFX::BooleanParam* in_progress_ = nullptr;
    double last_x_ = 0.0;
    double last_y_ = 0.0;
    bool host_handle_ = false;
};

// Its main entry (getMainEntry) is what describe registers; every overlay action goes through it.
template <class ParamNames>
class PositionOverlayDescriptor
    : public OFX::DefaultEffectOverlayDescriptor<PositionOverlayDescriptor<ParamNames>,
                                                 PositionInteract<ParamNames>> {};

namespace TalvorenBloomCuda_x86_64::v7 {

// The vignette section's centre.
struct VignetteCenterInteractParam {
    static constexpr char position[] = "vignettePosition";
    static constexpr char interaction[] = "vignettePositionInteraction";
};

}  // namespace TalvorenBloomCuda_x86_64::v7

}  // namespace talvoren::ofx
