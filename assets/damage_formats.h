#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace talvoren::damage_formats {

// The pure numbers of the three film-damage image sets, shared by the image sets and the program
// that draws them at build time: each set is a list of runs, a run being consecutive images of
// one size. Runs are deliberately not in size order; readers sort for themselves.
struct Run {
    std::uint32_t width;
    std::uint32_t height;
    std::size_t count;
};

struct Set {
    std::string_view key;  // the set's name is "<key>_patch_images"
    std::array<Run, 4> runs;
    std::size_t run_count;

    constexpr std::size_t image_count() const {
        std::size_t n = 0;
        for (std::size_t r = 0; r < run_count; ++r) {
            n += runs[r].count;
        }
        return n;
    }
};

enum class Type : std::size_t { dust, hairs, scratches };

inline constexpr std::array<Set, 3> sets = {{
    {"dust", {{{128, 128, 200}, {16, 16, 200}, {32, 32, 200}, {64, 64, 200}}}, 4},
    {"hairs", {{{128, 128, 200}, {256, 256, 200}, {64, 64, 200}, {}}}, 3},
    {"scratches", {{{256, 1024, 50}, {64, 128, 50}, {128, 256, 50}, {128, 512, 50}}}, 4},
}};

// Images of all three sets, laid out one set after another in the order above.
inline constexpr std::size_t image_count =
    sets[0].image_count() + sets[1].image_count() + sets[2].image_count();
static_assert(image_count == 1600);

}  // namespace talvoren::damage_formats
