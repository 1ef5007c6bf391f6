#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "contexts/effect_context.h"
#include "ofx/context_set.h"
#include "ofxsupport/clip.h"
#include "ofxsupport/image_effect.h"
#include "ofxsupport/instance_changed_args.h"
#include "ofxsupport/param_instances.h"
#include "ofxsupport/render_arguments.h"
#include "processor/random_curve_set.h"
#include "src/film/user.h"
#include "states/state.h"

namespace talvoren::ofx {

// The effect instance the host talks to after create-instance: it owns the instance's
// parameter contexts and its two States, turns every parameter change into a new State and
// refreshes the State for each rendered frame. The Plugin adds the render action.
//
// Two States: a parameter change builds `current_state` and copies it into `previous_state`;
// the per-frame refresh runs every context's update_state on `previous_state` and copies the
// result into `current_state`, which the render reads.
class Interaction : public OFX::ImageEffect {
  public:
    Interaction(OfxImageEffectHandle handle, std::shared_ptr<platform::User> user, std::string name,
                std::uint32_t features, std::uint32_t second_features);
    ~Interaction() override;

    // The export button runs the export tool; the "Disable All Tools" button switches every
    // section off when the user pressed it; the download buttons run the download tool, then
    // the contexts reload their lists. Then every context sees the change. Runs under
    // instance_mutex, also while a tool runs.
    void changedParam(const OFX::InstanceChangedArgs& args, const std::string& name) override;

    // Reads every context's parameters at the render's time into the States, then animates
    // them with the curve set.
    void refresh_state(const OFX::RenderArguments& args);
    void update_curves();
    // True when the quality choice reads "half"; false for "normal" or without the choice.
    bool is_half_precision() const;

    // The sibling tools in the apps folder: each runs the tool with its command line and waits
    // for it to end; a failure is posted to the host as one error message naming the tool.
    // The export tool reads the current State from a preset file that only the user can read
    // and that is deleted once the tool has ended.
    void open_cubewright();
    void open_stockreel();
    // The folder the tools are run from: the bundle's Contents/apps. Only the test bundle
    // changes it, to reach a stand-in.
    void set_apps_folder(std::string folder);

    // Guards the States and the contexts. Recursive: the render's refresh and the overlay's
    // handlers take it inside calls that already hold it.
    std::recursive_mutex instance_mutex;
    State current_state;
    State previous_state;

  protected:
    OFX::Clip* output_clip = nullptr;
    OFX::Clip* source_clip = nullptr;
    std::string title;
    std::uint32_t features;
    std::uint32_t second_features;

  private:
    ContextSlots slots;
    // The slots in the order every loop visits them; empty slots are left out.
    std::vector<std::shared_ptr<EffectContext>> contexts;
    RandomCurveSet curves;
    std::string name;
    std::shared_ptr<platform::User> user;
    OFX::StrChoiceParam* precision = nullptr;
    std::string apps_folder;
};

}  // namespace talvoren::ofx
