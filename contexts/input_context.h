#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contexts/bound_rows.h"
#include "contexts/effect_context.h"
#include "ofxsupport/param_instances.h"
#include "processor/stream_input_plugin.h"
#include "states/stream_space.h"

namespace talvoren::ofx {

// The input section (feature bit 0x1): with bit 0x2 the source colour space and the camera
// exposure, temperature and tint compensations, with bit 0x4 the defringe sliders and their
// Enabled checkbox, and always three hidden strings that remember the chosen camera. At every
// render it fills the State's `input` record. It has no preset selector.
class InputContext : public EffectContext {
  public:
    InputContext(std::uint32_t features, std::uint32_t default_enabled,
                 std::shared_ptr<platform::User> user, OFX::ImageEffect* effect);

    void describe(OFX::PageParamDescriptor* page, OFX::ImageEffectDescriptor& descriptor,
                  OFX::ContextEnum context) override;
    State disable(State state, const OFX::InstanceChangedArgs& args,
                  const std::string& name) override;
    State changed_param(State state, const OFX::InstanceChangedArgs& args,
                        const std::string& name) override;
    State refresh_lists(State state, const OFX::InstanceChangedArgs& args,
                        const std::string& name) override;
    State update_state(State state, const double& time) override;

    // Fills the vendor, model and camera profile lists from the camera profile database while
    // the camera source is chosen, else empties and disables them. Only when an instance carries
    // the source choice and all three lists.
    void refresh_camera_lists();

    // The list's options anew: "Select..." alone, chosen, the list enabled as asked.
    static void reset_camera_choice(OFX::ChoiceParam& list, bool enabled);
    // "Select..." then one option per item caption; the item with `current_id` is chosen, and
    // option 0 reads "Deselect" while one is.
    template <class Item>
    static void fill_camera_choice(const std::string& current_id, OFX::ChoiceParam& list,
                                   const std::vector<Item>& items);
    // The id of the chosen item, found by its place in the list while the option still shows
    // its caption; empty for entry 0 or any other option.
    template <class Item>
    static std::string selected_camera_id(const OFX::ChoiceParam& list,
                                          const std::vector<Item>& items);

  private:
    // The space the source choice names; the list's default space when it names none or the
    // choice is missing.
    const StreamSpace& selected_space() const;

    OFX::BooleanParam* input_enabled = nullptr;
    OFX::StrChoiceParam* source = nullptr;
    OFX::StringParam* camera_profile_id = nullptr;
    OFX::ChoiceParam* vendor_list = nullptr;
    OFX::ChoiceParam* model_list = nullptr;
    OFX::ChoiceParam* profile_list = nullptr;
    OFX::PushButtonParam* download_button = nullptr;
    OFX::StringParam* vendor_id = nullptr;
    OFX::StringParam* model_id = nullptr;
    BoundRows<states::Input> sliders;
    std::shared_ptr<processor::video::StreamInputPlugin> stream_inputs;
};

}  // namespace talvoren::ofx
