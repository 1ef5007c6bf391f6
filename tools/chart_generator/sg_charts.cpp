/*
 * Builds the two colour charts as rows of patches in whole hundredths. A patch found in a chart's
 * table is copied; each other patch is drawn from a generator seeded with the chart's name and the
 * patch's number, so its value doesn't depend on the patches before it. The smaller chart has to
 * be made first, because the larger one draws its inner patches close to it. Changing the order or
 * number of draws inside a helper changes the generated colours.
 */
#include "tools/chart_generator/sg_charts.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "tools/image_generator/seeded_random.h"

namespace talvoren::chart_generator {
namespace {

using image_generator::SeededRandom;

// The patches the charts' reference lists; every other patch is drawn.
struct Listed {
    // Row and patch count from 0 and the colour is in hundredths: {3315, 5109, -976} is L* 33.15,
    // a* 51.09, b* -9.76.
    int row;
    int patch;
    Lab lab;
};

const Listed sg96_listed[] = {
    {0, 0, {3315, 5109, -976}},  {0, 1, {2176, 1877, -1790}}, {0, 2, {8420, -176, -915}},
    {0, 11, {4238, 6433, 1264}}, {3, 3, {9684, -125, 115}},   {3, 4, {7997, 9, 14}},
    {3, 5, {6567, -18, -24}},    {3, 6, {4975, -3, 12}},      {3, 7, {3588, -19, -54}},
    {3, 8, {1807, -42, -137}},
};

// Some entries lie inside the frame and take the place of a draw. Row 1, patch 1 is about 107
// hundredths from row 0, patch 0 of the smaller chart, well within the limit of 563.
const Listed sg140_listed[] = {
    {0, 0, {9671, -62, 206}},   {0, 1, {4970, 12, 68}},      {0, 2, {813, 15, -76}},
    {0, 3, {9679, -66, 199}},   {0, 12, {4971, 12, 62}},     {0, 13, {9679, -67, 197}},
    {1, 0, {805, 17, -69}},     {1, 1, {3302, 5200, -1030}}, {1, 2, {1965, 2042, -1882}},
    {1, 3, {8400, -170, -837}}, {1, 12, {4252, 6355, 1143}}, {1, 13, {4978, 12, 65}},
    {9, 0, {9651, -63, 211}},   {9, 1, {4968, 15, 78}},      {9, 2, {809, 19, -69}},
    {9, 12, {4974, 12, 69}},    {9, 13, {9655, -64, 202}},
};

template <std::size_t N>
std::optional<Lab> listed_at(const Listed (&listed)[N], int row, int patch) {
    for (const Listed& entry : listed) {
        if (entry.row == row && entry.patch == patch) {
            return entry.lab;
        }
    }
    return std::nullopt;
}

// lround rounds to the nearest integer, halves away from zero, where a bare cast would cut towards
// zero.
int hundredths(double value) {
    return static_cast<int>(std::lround(value));
}

double distance(const Lab& x, const Lab& y) {
    const double dl = x.l - y.l;
    const double da = x.a - y.a;
    const double db = x.b - y.b;
    return std::sqrt(dl * dl + da * da + db * db);
}

// A chart colour: light enough or dark enough patches hold less chroma, as printed inks do.
Lab draw_colour(SeededRandom& random) {
    // The chroma's upper bound is 2400 at l = 2000, 6000 at 5000 and 1200 at 9000. It never falls
    // below 1200, so the range starting at 600 is never reversed.
    const double l = random.between(2000.0, 9000.0);
    const double most = std::min(6000.0, 1.2 * std::min(l, 10000.0 - l));
    const double chroma = random.between(600.0, most);
    const double hue = random.between(0.0, 2.0 * std::numbers::pi);
    return {hundredths(l), hundredths(chroma * std::cos(hue)), hundredths(chroma * std::sin(hue))};
}

// The bands of the frame patches, in hundredths.
enum class Tone { white, grey, black };

struct Band {
    int l_low, l_high, a_low, a_high, b_low, b_high;
};

Band band_of(Tone tone) {
    switch (tone) {
        case Tone::white:
            return {9651, 9679, -70, -60, 195, 211};
        case Tone::grey:
            return {4965, 4980, 10, 16, 60, 80};
        case Tone::black:
            break;
    }
    return {797, 823, 14, 20, -78, -66};
}

// Going round the frame, no two neighbours share a tone: the top and bottom rows run white,
// grey, black from the left and end grey, white; the left column runs white, black, grey down,
// the right column white, grey, black.
Tone frame_tone(int row, int patch) {
    constexpr Tone cycle[] = {Tone::white, Tone::grey, Tone::black};
    if (row == 0 || row == sg140_rows - 1) {
        // The plain cycle would make patch 12 white, next to the white corner at 13. Grey
        // separates it from that corner and from the black patch 11.
        if (patch == sg140_patches - 2) {
            return Tone::grey;
        }
        return patch == sg140_patches - 1 ? Tone::white : cycle[patch % 3];
    }
    // Row 1 gives black on the left and grey on the right, row 2 the reverse. The outer remainder
    // brings 3 back to 0 for rows divisible by three.
    return patch == 0 ? cycle[(3 - row % 3) % 3] : cycle[row % 3];
}

Lab draw_frame_patch(SeededRandom& random, Tone tone) {
    const Band band = band_of(tone);
    return {random.integer(band.l_low, band.l_high), random.integer(band.a_low, band.a_high),
            random.integer(band.b_low, band.b_high)};
}

// The colour measured again: mostly close, now and then as far as the limit.
Lab draw_near(SeededRandom& random, const Lab& base) {
    // z and turn pick a direction evenly over the sphere. Squaring spread favours short lengths:
    // 0.5 gives 30 + 533 * 0.25 = 163.25.
    for (;;) {
        const double spread = random.unit();
        const double length = 30.0 + (inner_distance_limit - 30.0) * spread * spread;
        const double z = random.between(-1.0, 1.0);
        const double turn = random.between(0.0, 2.0 * std::numbers::pi);
        const double across = std::sqrt(1.0 - z * z);
        const Lab near{base.l + hundredths(length * z),
                       base.a + hundredths(length * across * std::cos(turn)),
                       base.b + hundredths(length * across * std::sin(turn))};
        // Rounding can push a point past the limit and L* can leave its range, so such a draw is
        // repeated with the generator's next numbers.
        if (near.l >= 0 && near.l <= 10000 && distance(near, base) <= inner_distance_limit) {
            return near;
        }
    }
}

bool on_frame(int row, int patch) {
    return row == 0 || row == sg140_rows - 1 || patch == 0 || patch == sg140_patches - 1;
}

}  // namespace

Chart make_sg96() {
    Chart chart(sg96_rows);
    for (int row = 0; row < sg96_rows; ++row) {
        for (int patch = 0; patch < sg96_patches; ++patch) {
            SeededRandom random("sg96", static_cast<std::uint64_t>(row * sg96_patches + patch));
            // value_or has its argument evaluated for listed patches too. That draw is dropped and
            // affects no other patch, as each has its own generator.
            chart[row].push_back(listed_at(sg96_listed, row, patch).value_or(draw_colour(random)));
        }
    }
    return chart;
}

Chart make_sg140(const Chart& sg96) {
    Chart chart(sg140_rows);
    for (int row = 0; row < sg140_rows; ++row) {
        for (int patch = 0; patch < sg140_patches; ++patch) {
            if (const auto listed = listed_at(sg140_listed, row, patch)) {
                chart[row].push_back(*listed);
                continue;
            }
            SeededRandom random("sg140", static_cast<std::uint64_t>(row * sg140_patches + patch));
            // Inner rows 1 to 8 and patches 1 to 12 map to 0 to 7 and 0 to 11, so `sg96` must have
            // its full 8 by 12 shape.
            chart[row].push_back(on_frame(row, patch)
                                     ? draw_frame_patch(random, frame_tone(row, patch))
                                     : draw_near(random, sg96[row - 1][patch - 1]));
        }
    }
    return chart;
}

}  // namespace talvoren::chart_generator
