#pragma once

#include <cstdint>

// Five process-wide settings that say how the host wants images handled. The plug-in's load
// action writes them once, right after its host-name test; the input colour-space list and the
// false-colour kernel read them later. Each is one atomic value with relaxed ordering: load runs
// under the factory mutex before any render thread reads.

namespace talvoren::plugin_options {

// True until load: the input colour-space list ends with the camera entry while it is set.
bool input_flag();
void set_input_flag(bool value);

// Read back by load for its log line.
std::int32_t post_overlay_mode();
void set_post_overlay_mode(std::int32_t value);

// The false-colour kernel derives its two overlay flags from it (== 999, == 1000).
std::int32_t false_colors_overlay_mode();
void set_false_colors_overlay_mode(std::int32_t value);

// While set, the input colour-space list offers its lookup-table spaces.
bool input_space_flag();
void set_input_space_flag(bool value);

// Selects the shape of the input colour-space list.
std::int32_t host_mode();
void set_host_mode(std::int32_t value);

}  // namespace talvoren::plugin_options

namespace talvoren {

// The film profile the film section selects while its own selection is empty, when the user's
// film profile database holds it.
inline constexpr char default_film_profile_id[] = "kodak-vision3-250d";

}  // namespace talvoren
