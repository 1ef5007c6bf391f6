/*
 * Offers four sliders and a checkbox and writes them into the State's film_compression record at
 * each render. One table of rows ties each slider's id to its field, and the same table serves to
 * define the sliders and to fetch them. There are no presets, so the class has no reaction of its
 * own to a parameter change.
 */
#include "contexts/film_compression_context.h"

#include <array>
#include <utility>

#include "contexts/param_definitions.h"
#include "contexts/param_fetch.h"
#include "contexts/param_rows.h"
#include "contexts/param_values.h"

namespace talvoren::ofx {
namespace {

using states::FilmCompression;

constexpr char group_name[] = "filmCompressionGroup";
constexpr char group_label[] = "Film Compression";
constexpr char enabled_id[] = "filmCompressionGroupEnabled";

// Tested against features, not against default_enabled: the bit decides whether the controls are
// defined, while the checkbox's default comes from the default record alone.
constexpr std::uint32_t compression_feature = 0x40000;

// The step is the float 0.1 widened, as the record's own numbers are.
constexpr double step = static_cast<double>(0.1f);

// The label doubles as the hint.
constexpr std::array<SliderRow<FilmCompression>, 4> slider_rows{{
    {"compressionLevel", "Impact", "Impact",
     [](FilmCompression& c) { return setting_of(c.impact, step); }},
    {"compressionWhitePoint", "White Point", "White Point",
     [](FilmCompression& c) { return setting_of(c.white_point, step); }},
    {"compressionToneRange", "Tonal Range", "Tonal Range",
     [](FilmCompression& c) { return setting_of(c.range, step); }},
    {"compressionPreserveSaturation", "Color Density", "Color Density",
     [](FilmCompression& c) { return setting_of(c.color_density, step); }},
}};

}  // namespace

FilmCompressionContext::FilmCompressionContext(std::uint32_t features,
                                               std::uint32_t default_enabled,
                                               std::shared_ptr<platform::User> user,
                                               OFX::ImageEffect* effect)
    : EffectContext(features, default_enabled, std::move(user), effect) {
    if (!effect) {
        return;
    }
    enabled = fetch_param<OFX::BooleanParam>(*effect, enabled_id);
    // Takes the same rows that describe defines, so a row added to the table is defined and
    // fetched with no further change.
    sliders.fetch(*effect, slider_rows);
}

void FilmCompressionContext::describe(OFX::PageParamDescriptor* page,
                                      OFX::ImageEffectDescriptor& descriptor, OFX::ContextEnum) {
    OFX::GroupParamDescriptor* group =
        define_group_param(descriptor, group_name, group_label, group_label,
                           "Processing Film Compression", group_label);
    group->setOpen(false);
    // The group already exists at this point, so it appears even when its controls do not. With
    // features at 0x8, for example, the test gives 0 and nothing more is defined.
    if ((features & compression_feature) == 0) {
        return;
    }
    const FilmCompression& compression = defaults().film_compression;
    define_sliders(descriptor, slider_rows, compression, page, group);
    define_boolean_param(descriptor, enabled_id, "Enabled", compression.enabled, page, group);
}

State FilmCompressionContext::disable(State state, const OFX::InstanceChangedArgs&,
                                      const std::string&) {
    // Takes both the checkbox and the record's flag, which must go off together: update_state
    // would otherwise copy a ticked box back into the record.
    switch_off(enabled, state.film_compression.enabled);
    return pass_state(std::move(state));
}

State FilmCompressionContext::update_state(State state, const double& time) {
    FilmCompression& compression = state.film_compression;
    sliders.store(compression, time);
    // Read at the frame's time, so keys on this checkbox can switch the compression on and off
    // along the clip. The film breath and film damage switches are read at their current value
    // instead. A missing checkbox gives off.
    compression.enabled = enabled && enabled->getValueAtTime(time);
    return pass_state(std::move(state));
}

}  // namespace talvoren::ofx
