/*
 * These tests pin the Lab values of three colour charts and the lookup that picks one by index.
 * Exact values are checked through a shared helper, in full for the smallest chart and by sample
 * for the two larger ones. The remaining tests check properties that hold across whole charts:
 * two-decimal values, a frame whose neighbouring patches differ in tone, and an inner area that
 * stays close to the 96-patch chart.
 */
#include "assets/colour_charts.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace talvoren {
namespace {

// One expected entry: zero-based row and patch, then the three Lab components in the order x, y, z
// of the stored float3.
struct Patch {
    std::size_t row;
    std::size_t patch;
    float l;
    float a;
    float b;
};

// Compares exactly, without a tolerance, which works because both sides are expected to be the
// float nearest to the same decimal. `at` throws on an index outside the chart, so a chart that is
// too small fails the test instead of reading past its end.
void expect_patches(const ColourChart& chart, const std::vector<Patch>& patches) {
    for (const Patch& p : patches) {
        SCOPED_TRACE("row " + std::to_string(p.row) + " patch " + std::to_string(p.patch));
        const math::float3& lab = chart.at(p.row).at(p.patch);
        EXPECT_EQ(lab.x(), p.l);
        EXPECT_EQ(lab.y(), p.a);
        EXPECT_EQ(lab.z(), p.b);
    }
}

// Euclidean distance in Lab. Widening the first operand makes each subtraction run in double, so
// no further float rounding is added to that already in the stored components.
double distance(const math::float3& x, const math::float3& y) {
    const double dl = static_cast<double>(x.x()) - y.x();
    const double da = static_cast<double>(x.y()) - y.y();
    const double db = static_cast<double>(x.z()) - y.z();
    return std::sqrt(dl * dl + da * da + db * db);
}

// The table holds references, so the charts themselves are measured. A wrong row count ends the
// test at once, while a wrong row length is reported and the loop goes on.
TEST(ColourCharts, RowsAndPatchesPerRow) {
    const struct {
        const ColourChart& chart;
        std::size_t rows;
        std::size_t patches;
    } charts[] = {
        {colour_chart_sg140, 10, 14}, {colour_chart_sg96, 8, 12}, {colour_chart_cc24, 4, 6}};
    for (const auto& c : charts) {
        ASSERT_EQ(c.chart.size(), c.rows);
        for (const auto& row : c.chart) {
            EXPECT_EQ(row.size(), c.patches);
        }
    }
}

// Comparing addresses shows that the lookup hands out the shared chart objects and not copies; the
// first index past the last chart gives null.
TEST(ColourCharts, TheIndexOfTheColourCheckerPicksTheChart) {
    EXPECT_EQ(colour_chart(0), &colour_chart_sg140);
    EXPECT_EQ(colour_chart(1), &colour_chart_sg96);
    EXPECT_EQ(colour_chart(2), &colour_chart_cc24);
    EXPECT_EQ(colour_chart(3), nullptr);
}

// All 4 x 6 patches are listed; row 3 is the near-neutral scale, falling from L 96.67 to 18.29.
TEST(ColourCharts, TheTwentyFourPatchChartInFull) {
    expect_patches(colour_chart_cc24,
                   {
                       {0, 0, 32.32f, 18.28f, 22.41f},  {0, 1, 63.18f, 21.31f, 19.65f},
                       {0, 2, 46.05f, -3.91f, -25.29f}, {0, 3, 38.60f, -16.40f, 28.80f},
                       {0, 4, 51.81f, 9.02f, -26.20f},  {0, 5, 69.05f, -33.93f, -0.92f},
                       {1, 0, 61.09f, 37.72f, 71.71f},  {1, 1, 35.17f, 13.07f, -50.51f},
                       {1, 2, 47.73f, 52.83f, 21.86f},  {1, 3, 22.83f, 27.79f, -25.43f},
                       {1, 4, 70.74f, -24.11f, 64.14f}, {1, 5, 69.80f, 19.62f, 78.38f},
                       {2, 0, 20.32f, 20.72f, -57.78f}, {2, 1, 52.19f, -43.43f, 37.01f},
                       {2, 2, 37.71f, 63.42f, 40.47f},  {2, 3, 80.93f, 4.10f, 88.03f},
                       {2, 4, 48.51f, 57.15f, -13.84f}, {2, 5, 47.90f, -31.56f, -30.85f},
                       {3, 0, 96.67f, -1.22f, 1.01f},   {3, 1, 79.71f, 0.05f, 0.09f},
                       {3, 2, 65.50f, -0.18f, -0.35f},  {3, 3, 49.67f, -0.03f, 0.19f},
                       {3, 4, 35.84f, -0.15f, -0.59f},  {3, 5, 18.29f, -0.40f, -1.39f},
                   });
}

// The samples sit at both ends of the chosen rows, where a shifted or dropped patch would show up.
// For the 96-patch chart, row 3 adds the run of greys from L 96.84 down to 18.07.
TEST(ColourCharts, TheListedRowsOfTheLargerCharts) {
    expect_patches(colour_chart_sg140, {
                                           {0, 0, 96.71f, -0.62f, 2.06f},
                                           {0, 1, 49.70f, 0.12f, 0.68f},
                                           {0, 2, 8.13f, 0.15f, -0.76f},
                                           {0, 3, 96.79f, -0.66f, 1.99f},
                                           {0, 12, 49.71f, 0.12f, 0.62f},
                                           {0, 13, 96.79f, -0.67f, 1.97f},
                                           {1, 0, 8.05f, 0.17f, -0.69f},
                                           {1, 1, 33.02f, 52.00f, -10.30f},
                                           {1, 2, 19.65f, 20.42f, -18.82f},
                                           {1, 3, 84.00f, -1.70f, -8.37f},
                                           {1, 12, 42.52f, 63.55f, 11.43f},
                                           {1, 13, 49.78f, 0.12f, 0.65f},
                                           {9, 0, 96.51f, -0.63f, 2.11f},
                                           {9, 1, 49.68f, 0.15f, 0.78f},
                                           {9, 2, 8.09f, 0.19f, -0.69f},
                                           {9, 12, 49.74f, 0.12f, 0.69f},
                                           {9, 13, 96.55f, -0.64f, 2.02f},
                                       });
    expect_patches(colour_chart_sg96, {
                                          {0, 0, 33.15f, 51.09f, -9.76f},
                                          {0, 1, 21.76f, 18.77f, -17.90f},
                                          {0, 2, 84.20f, -1.76f, -9.15f},
                                          {0, 11, 42.38f, 64.33f, 12.64f},
                                          {3, 3, 96.84f, -1.25f, 1.15f},
                                          {3, 4, 79.97f, 0.09f, 0.14f},
                                          {3, 5, 65.67f, -0.18f, -0.24f},
                                          {3, 6, 49.75f, -0.03f, 0.12f},
                                          {3, 7, 35.88f, -0.19f, -0.54f},
                                          {3, 8, 18.07f, -0.42f, -1.37f},
                                      });
}

TEST(ColourCharts, EveryValueIsTheFloatOfADecimalWithTwoPlaces) {
    for (const ColourChart* chart : {&colour_chart_sg140, &colour_chart_sg96, &colour_chart_cc24}) {
        for (const auto& row : *chart) {
            for (const math::float3& lab : row) {
                for (const float v : {lab.x(), lab.y(), lab.z()}) {
                    // The round trip restores a two-decimal value: 18.28f times 100 rounds to
                    // 1828, and 1828 / 100 cast to float is 18.28f again. A stray third decimal
                    // such as 18.283 would come back as 18.28 and fail.
                    EXPECT_EQ(v,
                              static_cast<float>(std::round(static_cast<double>(v) * 100) / 100));
                }
                // Only L has fixed bounds; the other two components are signed.
                EXPECT_GE(lab.x(), 0.0f);
                EXPECT_LE(lab.x(), 100.0f);
            }
        }
    }
}

// White, mid grey or black; -1 outside the three bands.
int frame_band(const math::float3& lab) {
    // A frame patch must be nearly neutral. The limit is inclusive, since the patch at row 9,
    // patch 0 has a third component of exactly 2.11.
    if (std::abs(lab.y()) > 2.11f || std::abs(lab.z()) > 2.11f) {
        return -1;
    }
    // Both ends occur in the chart: 96.51 at row 9, patch 0 and 96.79 at row 0, patch 3.
    if (lab.x() >= 96.51f && lab.x() <= 96.79f) {
        return 0;
    }
    if (std::abs(lab.x() - 49.7f) <= 0.1f) {
        return 1;
    }
    // The conditional binds more loosely than &&, so both bounds must hold to give 2.
    return lab.x() >= 7.97f && lab.x() <= 8.23f ? 2 : -1;
}

TEST(ColourCharts, TheLargerChartsFrameAlternatesWhiteGreyAndBlack) {
    const ColourChart& chart = colour_chart_sg140;
    // Round the frame clockwise from the top left corner.
    std::vector<std::array<std::size_t, 2>> ring;
    // The four loops add 14 + 9 + 13 + 8 = 44 patches, and each corner enters once because every
    // side leaves out the corner the previous one ended on.
    for (std::size_t p = 0; p < 14; ++p) {
        ring.push_back({0, p});
    }
    for (std::size_t r = 1; r < 10; ++r) {
        ring.push_back({r, 13});
    }
    // The test decrements before the body runs, so `p` goes from 12 to 0 without the unsigned
    // index wrapping inside the loop.
    for (std::size_t p = 13; p-- > 0;) {
        ring.push_back({9, p});
    }
    // Runs from 8 down to 1; row 0 is left out because the ring began there.
    for (std::size_t r = 9; --r > 0;) {
        ring.push_back({r, 0});
    }
    ASSERT_EQ(ring.size(), 2u * 14 + 2u * 8);
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const auto [r, p] = ring[i];
        // The modulo pairs the last patch, row 1, with the first, row 0, so the ring is checked
        // all the way round.
        const auto [next_r, next_p] = ring[(i + 1) % ring.size()];
        SCOPED_TRACE("row " + std::to_string(r) + " patch " + std::to_string(p));
        const int band = frame_band(chart[r][p]);
        EXPECT_NE(band, -1);
        // Neighbours need only differ; no fixed sequence of the three tones is required.
        EXPECT_NE(band, frame_band(chart[next_r][next_p]));
    }
}

TEST(ColourCharts, TheLargerChartsInnerPatchesLieCloseToTheSmallerCharts) {
    for (std::size_t r = 0; r < 8; ++r) {
        for (std::size_t p = 0; p < 12; ++p) {
            // The offset of one skips the frame. Inner patch (1, 1) against (0, 0) differs by
            // -0.13, 0.91 and -0.54, a distance of about 1.07. The 1e-5 absorbs the float rounding
            // of the stored values.
            EXPECT_LE(distance(colour_chart_sg140[r + 1][p + 1], colour_chart_sg96[r][p]),
                      5.63 + 1e-5)
                << "row " << r << " patch " << p;
        }
    }
}

}  // namespace
}  // namespace talvoren
