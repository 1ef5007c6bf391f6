#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace talvoren::gate_formats {

// The pure numbers of the seven film formats, shared by the gate catalogue and the program that
// draws their images at build time, so that both agree on frame and strip sizes.
struct Format {
    std::string_view key;  // names the format's image sets
    std::string_view id;   // the catalogue's gate id
    std::uint32_t frame_width;
    std::uint32_t frame_height;
    // The picture opening in frame pixels.
    float x0, x1, y0, y1;
    std::uint32_t strip_width;  // perforation strips have the frame's height
    std::uint32_t perforations_per_frame;
};

inline constexpr std::array<Format, 7> formats = {{
    {"super_8mm_133", "film_gates_super_8mm_133", 4096, 2254, 780, 3640, 50, 2204, 1077, 1},
    {"standard_16mm_137", "film_gates_standard_16mm_137", 4096, 2254, 620, 3490, 50, 2204, 663, 1},
    {"super_16mm_166", "film_gates_super_16mm_166", 4420, 2254, 580, 4260, 50, 2204, 663, 1},
    {"ultra_16mm_185", "film_gates_ultra_16mm_185", 4096, 2254, 380, 3740, 200, 2050, 663, 1},
    {"academy_super_35mm_137", "film_gates_academy_super_35mm_137", 4096, 2254, 620, 3490, 50, 2204,
     791, 4},
    {"widescreen_35mm_185", "film_gates_widescreen_35mm_185", 4096, 1654, 624, 3490, 36, 1616, 790,
     4},
    {"ultra_panavision_65mm_276", "film_gates_ultra_panavision_65mm_276", 8400, 2808, 590, 7800, 50,
     2750, 790, 5},
}};

// The six image sets of each format, in the order they are laid out.
enum class Role : std::size_t {
    gate_neat_normal,
    gate_neat_sharp,
    gate_neat_rounded,
    gate_empty,
    perforations_negative,
    perforations_positive,
};

inline constexpr std::size_t role_count = 6;
inline constexpr std::array<std::string_view, role_count> role_names = {
    "gate_neat_normal", "gate_neat_sharp",       "gate_neat_rounded",
    "gate_empty",       "perforations_negative", "perforations_positive"};
inline constexpr std::array<std::size_t, role_count> role_image_counts = {10, 10, 10, 1, 10, 10};

inline constexpr bool is_strip(Role role) {
    return role == Role::perforations_negative || role == Role::perforations_positive;
}

inline constexpr std::size_t set_count = formats.size() * role_count;

// Images of one format, and of all formats.
inline constexpr std::size_t images_per_format() {
    std::size_t n = 0;
    for (std::size_t count : role_image_counts) {
        n += count;
    }
    return n;
}
inline constexpr std::size_t image_count = formats.size() * images_per_format();
static_assert(set_count == 42 && image_count == 357);

}  // namespace talvoren::gate_formats
