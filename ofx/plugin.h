#pragma once

#include <cstdint>
#include <memory>

#include "ofx/interaction.h"
#include "ofxsupport/render_arguments.h"
#include "src/film/user.h"

namespace talvoren::ofx::TalvorenBloomCuda_x86_64::v7 {

// The effect instance that create-instance hands the host: the Interaction with this
// plug-in's name and the factory's feature masks, and the render action. Render posts each of
// its failures to the host as an error message and then fails the action with kOfxStatFailed;
// the render windows it skips on purpose end the action normally.
class Plugin : public Interaction {
  public:
    Plugin(OfxImageEffectHandle handle, std::shared_ptr<platform::User> user,
           std::uint32_t features, std::uint32_t second_features);

    // Skips the render windows accepts_render_window refuses; fails with the message
    // "kOfxStatErrUnsupported" for an output clip that is not float RGBA; otherwise refreshes
    // the State for the frame and runs the render driver on a copy of it.
    void render(const OFX::RenderArguments& args) override;
};

// False for render windows of exactly 200x180 or 550x500 pixels, which are not processed.
bool accepts_render_window(const OFX::RenderArguments& args);

}  // namespace talvoren::ofx::TalvorenBloomCuda_x86_64::v7
