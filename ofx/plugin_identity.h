#pragma once

#include <cstdint>
#include <string>

// Who the plug-in is: identity, version and the feature masks that pick its effect sections.

namespace talvoren::ofx {

inline constexpr char plugin_identifier[] = "com.talvoren.bloom.v7";
inline constexpr char plugin_name[] = "Talvoren Bloom";
inline constexpr char plugin_description[] =
    "Talvoren Bloom OFX Plugin is a tool for create realistic film bloom emulation.";
inline constexpr char plugin_grouping[] = "Film Emulation";

inline constexpr int version_major = 7;
inline constexpr int version_minor = 4;
inline constexpr int version_micro = 1;
inline constexpr int version_build = 614;

// The input section (with defringe) and the bloom section; bloom's Enabled defaults to on.
inline constexpr std::uint32_t plugin_features = 0x805;
inline constexpr std::uint32_t plugin_second_features = 0x800;

// The name, one blank and the dotted version: "Talvoren Bloom 7.4.1" for this plug-in.
inline std::string versioned_title(const std::string& name) {
    return name + " " + std::to_string(version_major) + "." + std::to_string(version_minor) + "." +
           std::to_string(version_micro);
}

}  // namespace talvoren::ofx
