/*
 * Turns the first feature mask into a filled set of parameter contexts. make_contexts walks the
 * feature table and, for a row whose feature is on, lets create_context pick the concrete class by
 * slot and stores the result at that slot's index. The second mask selects nothing here and is
 * only handed on to the constructors. The factory calls this without an effect, to describe; an
 * Interaction calls it with itself, so its contexts work on that instance's parameters.
 */
#include "ofx/context_set.h"

#include "contexts/bloom_context.h"
#include "contexts/blur_context.h"
#include "contexts/color_checker_context.h"
#include "contexts/export_context.h"
#include "contexts/film_breath_context.h"
#include "contexts/film_compression_context.h"
#include "contexts/film_damage_context.h"
#include "contexts/film_expand_context.h"
#include "contexts/film_print_context.h"
#include "contexts/film_profile_context.h"
#include "contexts/gate_weave_context.h"
#include "contexts/grain_context.h"
#include "contexts/halation_context.h"
#include "contexts/input_context.h"
#include "contexts/monitor_colors_context.h"
#include "contexts/output_context.h"
#include "contexts/overscan_context.h"
#include "contexts/vignette_context.h"

namespace talvoren::ofx {
namespace {

// The context class of each slot; a slot whose class this plug-in does not build stays empty.
std::shared_ptr<EffectContext> create_context(ContextSlot slot, std::uint32_t features,
                                              std::uint32_t second_features,
                                              const std::shared_ptr<platform::User>& user,
                                              OFX::ImageEffect* effect) {
    // A new slot needs its own case here as well as a table row. With the row alone its feature
    // can be on and the entry still ends up null.
    switch (slot) {
        case ContextSlot::input:
            return std::make_shared<InputContext>(features, second_features, user, effect);
        case ContextSlot::film_profile:
            return std::make_shared<FilmProfileContext>(features, second_features, user, effect);
        case ContextSlot::film_print:
            return std::make_shared<FilmPrintContext>(features, second_features, user, effect);
        case ContextSlot::film_compression:
            return std::make_shared<FilmCompressionContext>(features, second_features, user,
                                                            effect);
        case ContextSlot::film_expand:
            return std::make_shared<FilmExpandContext>(features, second_features, user, effect);
        case ContextSlot::monitor_colors:
            return std::make_shared<MonitorColorsContext>(features, second_features, user, effect);
        case ContextSlot::grain:
            return std::make_shared<GrainContext>(features, second_features, user, effect);
        case ContextSlot::halation:
            // Halation takes one argument more than the others, worked out from the first mask. It
            // is fixed at construction, so a changed mask takes effect only in newly made
            // contexts.
            return std::make_shared<HalationContext>(features, second_features, user, effect,
                                                     halation_without_defringe(features));
        case ContextSlot::bloom:
            return std::make_shared<BloomContext>(features, second_features, user, effect);
        case ContextSlot::vignette:
            return std::make_shared<VignetteContext>(features, second_features, user, effect);
        case ContextSlot::film_breath:
            return std::make_shared<FilmBreathContext>(features, second_features, user, effect);
        case ContextSlot::gate_weave:
            return std::make_shared<GateWeaveContext>(features, second_features, user, effect);
        case ContextSlot::film_damage:
            return std::make_shared<FilmDamageContext>(features, second_features, user, effect);
        case ContextSlot::overscan:
            return std::make_shared<OverscanContext>(features, second_features, user, effect);
        case ContextSlot::output:
            return std::make_shared<OutputContext>(features, second_features, user, effect);
        case ContextSlot::export_lut:
            return std::make_shared<ExportContext>(features, second_features, user, effect);
        case ContextSlot::blur:
            return std::make_shared<BlurContext>(features, second_features, user, effect);
        case ContextSlot::color_checker:
            return std::make_shared<ColorCheckerContext>(features, second_features, user, effect);
        // Callers can't tell this null from a feature that is off; they test the pointer and pass
        // over the slot.
        default:
            return nullptr;
    }
}

}  // namespace

ContextSlots make_contexts(std::uint32_t features, std::uint32_t second_features,
                           const std::shared_ptr<platform::User>& user, OFX::ImageEffect* effect) {
    // Default-constructed shared pointers are null, so a row that fails the test needs no code to
    // leave its entry empty.
    ContextSlots slots;
    for (const FeatureRow& row : feature_table) {
        if (has_feature(features, row)) {
            // The index comes from the row's slot, not from its place in the table, so the table
            // order decides only which context is constructed first.
            slots[slot_index(row.slot)] =
                create_context(row.slot, features, second_features, user, effect);
        }
    }
    return slots;
}

}  // namespace talvoren::ofx
