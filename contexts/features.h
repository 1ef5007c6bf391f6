#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Which parameter context a feature mask brings in. The factory and every effect instance walk
// the same table, in its order, and create the context of each row whose test passes.

namespace talvoren::ofx {

enum class ContextSlot : std::size_t {
    input,
    film_profile,
    film_print,
    film_compression,
    film_expand,
    monitor_colors,
    grain,
    halation,
    bloom,
    vignette,
    film_breath,
    gate_weave,
    film_damage,
    overscan,
    output,
    export_lut,
    blur,
    color_checker,
};

inline constexpr std::size_t context_slot_count = 18;

struct FeatureRow {
    // The row passes when the mask holds any of these bits; every row is one bit except the
    // film print's (0x20, 0x80, 0x4000).
    std::uint32_t bits;
    ContextSlot slot;
};

inline constexpr std::array<FeatureRow, context_slot_count> feature_table{{
    {0x1, ContextSlot::input},
    {0x8, ContextSlot::film_profile},
    {0x40A0, ContextSlot::film_print},
    {0x40000, ContextSlot::film_compression},
    {0x10, ContextSlot::film_expand},
    {0x2000, ContextSlot::monitor_colors},
    {0x100, ContextSlot::grain},
    {0x200, ContextSlot::halation},
    {0x800, ContextSlot::bloom},
    {0x1000, ContextSlot::vignette},
    {0x4000, ContextSlot::film_breath},
    {0x8000, ContextSlot::gate_weave},
    {0x100000, ContextSlot::film_damage},
    {0x200000, ContextSlot::overscan},
    {0x10000, ContextSlot::output},
    {0x20000, ContextSlot::export_lut},
    {0x40000000, ContextSlot::blur},
    {0x80000000, ContextSlot::color_checker},
}};

constexpr bool has_feature(std::uint32_t features, const FeatureRow& row) {
    return (features & row.bits) != 0;
}

// The halation context's extra flag, without_defringe: true when bit 0x400 is clear.
constexpr bool halation_without_defringe(std::uint32_t features) {
    return (features & 0x400) == 0;
}

// The order in which describe-in-context asks the contexts to describe themselves; it is the
// order of their groups on the page.
inline constexpr std::array<ContextSlot, context_slot_count> describe_order{{
    ContextSlot::input,
    ContextSlot::film_profile,
    ContextSlot::film_compression,
    ContextSlot::film_expand,
    ContextSlot::film_print,
    ContextSlot::grain,
    ContextSlot::halation,
    ContextSlot::bloom,
    ContextSlot::film_damage,
    ContextSlot::film_breath,
    ContextSlot::gate_weave,
    ContextSlot::overscan,
    ContextSlot::vignette,
    ContextSlot::monitor_colors,
    ContextSlot::output,
    ContextSlot::export_lut,
    ContextSlot::blur,
    ContextSlot::color_checker,
}};

constexpr std::size_t slot_index(ContextSlot slot) {
    return static_cast<std::size_t>(slot);
}

}  // namespace talvoren::ofx
