/*
 * Checks the colour tables built into the library and how they are assigned to colour spaces. The
 * tests first pin the layout of the eight tables in memory, then single entries against recorded
 * values and published formulas. Next they send colours through pairs of tables and expect the
 * input back, which shows that the two directions belong together. The last tests cover the choice
 * of tables by the id of a colour space, including the spaces that have none.
 */
#include "assets/stream_luts/embedded_luts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/kernels/input/lut_sampling.h"

namespace talvoren {
namespace {

using test::lut_entry;
using test::Rgb;
using test::sample_lut;

// In bytes. The samples take 65 * 65 * 65 entries of four 4-byte floats, 4394000 bytes, and the
// next table starts 16 bytes after their end.
constexpr std::size_t table_stride = 4394016;
// The recorded values have four decimals, so their rounding error of at most 5e-5 is a tenth of
// this.
constexpr float telling_tolerance = 5e-4f;

const EmbeddedLut3D& table(int index) {
    return embedded_stream_lut(static_cast<EmbeddedStreamLut>(index));
}

TEST(EmbeddedStreamLuts, EightTablesOfSixtyFivePointsFollowOneAnother) {
    for (int index = 0; index < 8; ++index) {
        SCOPED_TRACE(index);
        const EmbeddedLut3D& lut = table(index);
        EXPECT_TRUE(lut.present);
        EXPECT_EQ(lut.size, 65);
        EXPECT_EQ(lut.channels, 4);
        // Offsets are measured in bytes from table 0, which works only while all tables lie in one
        // block of memory.
        const auto* first = reinterpret_cast<const unsigned char*>(table(0).samples);
        EXPECT_EQ(reinterpret_cast<const unsigned char*>(lut.samples) - first,
                  static_cast<std::ptrdiff_t>(index * table_stride));
        // Gathered into one flag so that a bad table reports a single failure and not up to 274625
        // of them.
        bool alpha_is_one = true;
        for (std::size_t entry = 0; entry < 65u * 65u * 65u; ++entry) {
            alpha_is_one = alpha_is_one && lut.samples[entry * 4 + 3] == 1.0f;
        }
        EXPECT_TRUE(alpha_is_one);
    }
}

struct TellingValue {
    int table;
    // Grid indices from 0 to 64, not colour values; index 32 is exactly the middle, an input of
    // 0.5.
    int r, g, b;
    Rgb expected;
};

// Shared by two instantiations below, one with recorded values and one with values worked out from
// formulas.
class EmbeddedStreamLutValues : public ::testing::TestWithParam<TellingValue> {};

TEST_P(EmbeddedStreamLutValues, EntryMatches) {
    const TellingValue& value = GetParam();
    const Rgb entry = lut_entry(table(value.table), value.r, value.g, value.b);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(entry[c], value.expected[c], telling_tolerance) << "channel " << c;
    }
}

Rgb grey(float v) {
    return {v, v, v};
}

// Independent of the generator: Kodak's conversion of a BT.1886 display value to a code value.
float cineon_code_of_display(double display) {
    // The black offset is 10^(-590 / 300), about 0.0108, because 0.002 / 0.6 is 1 / 300. It makes
    // display 0 come out at code 95 and display 1 at code 685. For 0.5, linear is 0.1895, the sum
    // is 0.1982, and 685 - 210.9 = 474.1, which gives 0.4635 after the division by 1023.
    const double black = std::pow(10.0, (95.0 - 685.0) * 0.002 / 0.6);
    const double linear = std::pow(display, 2.4);
    return static_cast<float>((685.0 + 300.0 * std::log10(linear * (1.0 - black) + black)) /
                              1023.0);
}

// Grey through DaVinci Intermediate: the scene value that table 0 gives ACEScct 0.4486 for.
float intermediate_of_mid_display() {
    // Undoes the ACEScct curve: 0.4486 * 17.52 - 9.72 = -1.8605, and 2 to that power is a scene
    // value of about 0.2754. The next line encodes it as about 0.3795. The value lies on the
    // logarithmic part of both curves, so their linear parts near black are not needed.
    const double scene = std::exp2(0.4486 * 17.52 - 9.72);
    return static_cast<float>((std::log2(scene + 0.0075) + 7.0) * 0.07329248);
}

INSTANTIATE_TEST_SUITE_P(TellingValues, EmbeddedStreamLutValues,
                         ::testing::Values(TellingValue{0, 0, 0, 0, grey(0.0939f)},
                                           TellingValue{0, 64, 64, 64, grey(0.7846f)},
                                           TellingValue{0, 32, 32, 32, grey(0.4486f)},
                                           TellingValue{1, 0, 0, 0, grey(0.0f)},
                                           TellingValue{1, 64, 64, 64, grey(1.0f)},
                                           TellingValue{1, 32, 32, 32, grey(0.6734f)},
                                           TellingValue{2, 32, 32, 32, grey(0.5f)},
                                           TellingValue{3, 32, 32, 32, grey(0.5f)},
                                           TellingValue{6, 0, 0, 0, grey(0.0f)},
                                           TellingValue{6, 64, 64, 64, grey(1.0f)},
                                           TellingValue{7, 0, 0, 0, grey(95.0f / 1023.0f)}));

// Where the published formulas part from the recorded values: the intermediate pair tone-maps
// through the ACES output transform, and Cineon follows Kodak's conversion (below black decodes
// to 0, the display's white is code 685).
INSTANTIATE_TEST_SUITE_P(
    PublishedFormulas, EmbeddedStreamLutValues,
    ::testing::Values(TellingValue{4, 32, 32, 32, grey(intermediate_of_mid_display())},
                      TellingValue{6, 1, 0, 0, grey(0.0f)},
                      TellingValue{7, 32, 32, 32, grey(cineon_code_of_display(0.5))},
                      TellingValue{7, 64, 64, 64, grey(685.0f / 1023.0f)}));

struct RoundTrip {
    // Becomes the end of the test's name through the generator given with the pairs, so it must be
    // unique and made of letters and digits.
    std::string name;
    EmbeddedStreamLut there;
    EmbeddedStreamLut back;
    float low;  // greys from low to high
    float high;
    // With the widest spread, 0.1 around greys from 0.2 to 0.85, inputs run from 0.1 to 0.95 and
    // so stay within 0 to 1. A spread of 0 tests greys alone.
    float spread;  // how far red and blue may stray from the grey
    float tolerance;
};

class EmbeddedStreamLutRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(EmbeddedStreamLutRoundTrip, ReturnsTheInput) {
    const RoundTrip& trip = GetParam();
    const EmbeddedLut3D& there = embedded_stream_lut(trip.there);
    const EmbeddedLut3D& back = embedded_stream_lut(trip.back);
    constexpr int steps = 16;
    float worst = 0.0f;
    Rgb worst_input{};
    for (int i = 0; i <= steps; ++i) {
        // Takes 17 greys including both ends, and for each one 5 * 5 shifts of red and blue by a
        // whole spread, half of it or none. Green stays at the grey, so both warm and cool tints
        // are covered.
        const float grey = trip.low + (trip.high - trip.low) * static_cast<float>(i) / steps;
        for (int r = -2; r <= 2; ++r) {
            for (int b = -2; b <= 2; ++b) {
                // The cast comes before the division by 2, since whole numbers would turn the half
                // steps into 0.
                const Rgb in{grey + trip.spread * static_cast<float>(r) / 2, grey,
                             grey + trip.spread * static_cast<float>(b) / 2};
                // The inner call is the first table of the trip. Swapping the two would test the
                // opposite pair, whose usable range can differ: one ACES trip runs up to 0.85, the
                // way back only to 0.65.
                const Rgb out = sample_lut(back, sample_lut(there, in));
                for (int c = 0; c < 3; ++c) {
                    if (std::fabs(out[c] - in[c]) > worst) {
                        worst = std::fabs(out[c] - in[c]);
                        worst_input = in;
                    }
                }
            }
        }
    }
    // Only the largest error is checked, together with the input that caused it, so a failure
    // prints one line for the whole grid.
    EXPECT_LE(worst, trip.tolerance)
        << "at " << worst_input[0] << ", " << worst_input[1] << ", " << worst_input[2];
}

// Through two interpolated 65-point tables, away from black where the display encoding is
// steepest. A plain matrix and Kodak's curves come back within about one 8-bit code value; the
// ACES output transform bends hard at its toe and shoulder and has a crease along the grey axis
// (its saturation terms), so its pairs are held to two codes on near-greys and are tested back
// from the colour space on greys alone.
INSTANTIATE_TEST_SUITE_P(
    Pairs, EmbeddedStreamLutRoundTrip,
    ::testing::Values(
        RoundTrip{"WorkingThroughAcescct", EmbeddedStreamLut::aces_forward,
                  EmbeddedStreamLut::aces_inverse, 0.2f, 0.85f, 0.05f, 8e-3f},
        RoundTrip{"AcescctThroughWorking", EmbeddedStreamLut::aces_inverse,
                  EmbeddedStreamLut::aces_forward, 0.2f, 0.65f, 0.0f, 8e-3f},
        RoundTrip{"WorkingThroughWideGamut", EmbeddedStreamLut::dvr_wg_rec709_forward,
                  EmbeddedStreamLut::dvr_wg_rec709_inverse, 0.2f, 0.85f, 0.05f, 4e-3f},
        RoundTrip{"WideGamutThroughWorking", EmbeddedStreamLut::dvr_wg_rec709_inverse,
                  EmbeddedStreamLut::dvr_wg_rec709_forward, 0.2f, 0.85f, 0.05f, 4e-3f},
        RoundTrip{"WorkingThroughIntermediate", EmbeddedStreamLut::dvr_wg_intermediate_forward,
                  EmbeddedStreamLut::dvr_wg_intermediate_inverse, 0.2f, 0.85f, 0.05f, 8e-3f},
        RoundTrip{"IntermediateThroughWorking", EmbeddedStreamLut::dvr_wg_intermediate_inverse,
                  EmbeddedStreamLut::dvr_wg_intermediate_forward, 0.15f, 0.7f, 0.0f, 8e-3f},
        RoundTrip{"WorkingThroughCineonLog", EmbeddedStreamLut::cineon_print_log,
                  EmbeddedStreamLut::cineon_film_log, 0.2f, 0.85f, 0.1f, 4e-3f}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) { return info.param.name; });

TEST(EmbeddedTransformLut, AssignsTheTablesByColourSpace) {
    using enum EmbeddedStreamLut;
    struct Row {
        const char* id;
        EmbeddedStreamLut forward;
        EmbeddedStreamLut inverse;
    };
    // Two ids may share a pair, as the two ACES spaces do. For the print log id the film log table
    // is the forward one and the print log table the inverse, the reverse of what the id suggests.
    for (const Row& row :
         {Row{"aces_cct_ap1", aces_forward, aces_inverse},
          Row{"aces_linear", aces_forward, aces_inverse},
          Row{"dvr_wg_rec709", dvr_wg_rec709_forward, dvr_wg_rec709_inverse},
          Row{"dvr_wg_intermediate", dvr_wg_intermediate_forward, dvr_wg_intermediate_inverse},
          Row{"cineon_print_log", cineon_film_log, cineon_print_log}}) {
        SCOPED_TRACE(row.id);
        const StreamSpace::TransformLut lut = embedded_transform_lut(row.id);
        EXPECT_FALSE(lut.is_identity);
        // Compares whole descriptors, so presence, size, channels and the sample pointer are
        // expected to agree with the embedded table.
        EXPECT_EQ(lut.forward, embedded_stream_lut(row.forward));
        EXPECT_EQ(lut.inverse, embedded_stream_lut(row.inverse));
    }
}

TEST(EmbeddedTransformLut, CineonInputHasNoInverse) {
    const StreamSpace::TransformLut lut = embedded_transform_lut("cineon_log");
    EXPECT_FALSE(lut.is_identity);
    EXPECT_EQ(lut.forward, embedded_stream_lut(EmbeddedStreamLut::cineon_film_log));
    // A space can have a table in one direction only and still not be an identity. The missing
    // side has null samples, so present must be tested for each direction before sampling.
    EXPECT_FALSE(lut.inverse.present);
    EXPECT_EQ(lut.inverse.size, 0);
    EXPECT_EQ(lut.inverse.channels, 0);
    EXPECT_EQ(lut.inverse.samples, nullptr);
}

TEST(EmbeddedTransformLut, OtherSpacesNeedNoTable) {
    for (const char* id : {"rec_709_g22", "rec_2020_g22", "apple_gamma", "camera", ""}) {
        SCOPED_TRACE(id);
        // The identity flag tells these spaces from one that merely lacks a table in one
        // direction.
        EXPECT_TRUE(embedded_transform_lut(id).is_identity);
        EXPECT_FALSE(embedded_transform_lut(id).forward.present);
    }
}

TEST(DefaultTransformLut, IsOneEntryOfZerosInBothDirections) {
    const StreamSpace::TransformLut& lut = default_transform_lut();
    EXPECT_TRUE(lut.is_identity);
    for (const EmbeddedLut3D* descriptor : {&lut.forward, &lut.inverse}) {
        // Unlike the missing Cineon inverse, these descriptors point to a real entry of four
        // floats, so a non-null pointer does not mean that a table is present. The zeros would
        // turn any colour black if sampled, which is why is_identity has to be heeded.
        EXPECT_FALSE(descriptor->present);
        EXPECT_EQ(descriptor->size, 1);
        EXPECT_EQ(descriptor->channels, 4);
        ASSERT_NE(descriptor->samples, nullptr);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(descriptor->samples[c], 0.0f);
        }
    }
    // Each call returns the same object, so a reference to it can be kept.
    EXPECT_EQ(&default_transform_lut(), &lut);
}

}  // namespace
}  // namespace talvoren
