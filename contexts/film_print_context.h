#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contexts/bound_rows.h"
#include "contexts/effect_context.h"
#include "ofxsupport/param_instances.h"
#include "states/print.h"
#include "states/print_media.h"

namespace talvoren::ofx {

// The print stage (feature bits 0x20 print, 0x80 colour head, 0x4000 film breath): with 0x40
// the print medium from the built-in media and the user's print profile database, then the
// print corrections, and the YMC colour head with its split toning. A film-breath-only mask
// brings both groups in hidden. At every render it fills `print_options`.
class FilmPrintContext : public EffectContext {
  public:
    FilmPrintContext(std::uint32_t features, std::uint32_t default_enabled,
                     std::shared_ptr<platform::User> user, OFX::ImageEffect* effect);
    ~FilmPrintContext() override;

    void describe(OFX::PageParamDescriptor* page, OFX::ImageEffectDescriptor& descriptor,
                  OFX::ContextEnum context) override;
    State disable(State state, const OFX::InstanceChangedArgs& args,
                  const std::string& name) override;
    State changed_param(State state, const OFX::InstanceChangedArgs& args,
                        const std::string& name) override;
    State refresh_lists(State state, const OFX::InstanceChangedArgs& args,
                        const std::string& name) override;
    State update_state(State state, const double& time) override;

  private:
    // Refills `media` and the medium choice; with `reload` the process-wide list starts over
    // from the database's print profiles first.
    void rebuild_print_list(bool reload);
    // The user chose a medium: the target white is offered for database media only.
    void select_medium();
    const states::PrintMedia* find_medium(const std::string& id) const;

    BoundRows<states::Print> sliders;
    OFX::BooleanParam* film_emulation = nullptr;
    OFX::StrChoiceParam* profile_list = nullptr;
    OFX::DoubleParam* iso_index = nullptr;
    OFX::BooleanParam* print_enabled = nullptr;
    OFX::BooleanParam* color_head_enabled = nullptr;
    OFX::BooleanParam* color_head_gang = nullptr;
    std::vector<states::PrintMedia> media;
    OFX::PushButtonParam* download_button = nullptr;
};

}  // namespace talvoren::ofx
