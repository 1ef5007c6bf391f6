/*
 * Runs film damage as a chain of short-lived patch kernels, one for each enabled type with a known
 * bundle. The handle `current` carries the frame along the chain, starting at the source and
 * moving to the destination after the first pass. The setters only store the state and the gate
 * mask, which take effect at the next process(). If the loop runs no pass, the base class does the
 * copy.
 */
#include "kernels/damage/film_damage_kernel.h"

#include <memory>
#include <vector>

#include "assets/patch_repository.h"
#include "kernels/damage/patch_kernel.h"
#include "kernels/overscan/white_mask.h"
#include "states/ranged_value.h"

namespace talvoren {

FilmDamageKernel::FilmDamageKernel(const void* command_queue, const State& state,
                                   const Texture& source, const Texture& destination,
                                   bool wait_until_completed, const std::string& library_path)
    : PassKernel(command_queue, source, destination, wait_until_completed, library_path) {
    update(state);
}

FilmDamageKernel::~FilmDamageKernel() = default;

void FilmDamageKernel::update(const State& state) {
    state_ = state;
}

void FilmDamageKernel::set_overscan_mask(const Texture& mask) {
    overscan_mask_ = mask;
}

void FilmDamageKernel::process() {
    const states::FilmDamage& damage = state_.film_damage;
    bool drawn = false;
    const std::vector<states::PatchState> types = damage.get_damage_types();
    // Without a source the plain copy reports the missing texture.
    if (damage.enabled && !types.empty() && get_source()) {
        Texture current = get_source();
        // The mask made here lives for this call only.
        const bool own_mask = overscan_mask_ == nullptr;
        if (own_mask) {
            overscan_mask_ = white_mask(get_command_queue(), current->get_desc());
        }
        const PatchKernelOptions options{damage.amount_jitter, damage.freeze, overscan_mask_};
        const float total_amount = range_remap(damage.total_amount);
        const float opacity = range_remap(damage.opacity);
        const float chromaticity = range_remap(damage.chromaticity);
        const PatchRepository& repository = PatchRepository::instance();
        for (states::PatchState type : types) {
            if (!type.enabled) {
                continue;
            }
            // The pass keeps a reference to this handle instead of a copy, so the handle has to
            // outlive the pass.
            const std::shared_ptr<PatchBundle>& bundle = repository.get(type.id_hash());
            if (!bundle) {
                continue;
            }
            // `type` is the loop's own copy, so the scaling does not build up in `state_` from
            // frame to frame. A type amount of 20 with a total amount of 0.5 gives the pass 10.
            type.opacity.value *= opacity;
            type.chromaticity.value *= chromaticity;
            type.amount.value *= total_amount;
            PatchKernel pass(get_command_queue(), type, bundle, options, current, get_destination(),
                             get_wait_until_completed(), get_library_path());
            pass.set_mask(get_mask());
            pass.process();
            // A pass with nothing to draw copies its input to the destination, so the next type
            // can read the destination either way.
            current = get_destination();
            drawn = true;
        }
        if (own_mask) {
            overscan_mask_ = nullptr;
        }
    }
    if (!drawn) {
        PassKernel::process();
    }
}

}  // namespace talvoren
