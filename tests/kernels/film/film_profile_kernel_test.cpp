/*
 * Holds the kernel that looks a frame up in a profile's three cubes to a plain reference. A test
 * writes enciphered tables into a scratch folder, sets the state and builds a kernel on it; the
 * reference then takes amount, iso weight and flags from the arguments the launch bound, so
 * comparing frames tests the arithmetic while the binding tests hold the bound values themselves.
 * Loaded profiles live in caches shared by the tests, so these are cleared around each test, and
 * the file must be written before the kernel that reads it is built.
 */
#include "kernels/film/film_profile_kernel.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "src/profile_files/payload_key.h"
#include "src/profiles_gpu/profile_caches.h"
#include "tests/kernels/film/shoulder_reference.h"
#include "tests/kernels/kernel_test_fixture.h"
#include "tests/platform/scratch.h"
#include "tests/src/profiles_gpu/lut_files.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;

// Tables of 9 points per axis (square LUT images of level 3).
constexpr int level = 3;
// A square LUT image of level n holds n squared points per axis, so levels 3, 2 and 4 make cubes
// of 9, 4 and 16 points.
constexpr int points = level * level;

// A pull table of the test's own: each channel lifted off black and held below white, as a
// print base's tint would.
test::Colour faded(const test::Colour& c) {
    // Black lands on 0.1, 0.05, 0.02 and white on 0.9, 0.95, 0.72, a different span in each
    // channel for the paper compensation to stretch. Each channel is linear, so reading between
    // grid points adds no more than rounding.
    return {0.1f + 0.8f * c[0], 0.05f + 0.9f * c[1], 0.02f + 0.7f * c[2]};
}

using Maps = std::array<test::ColourMap, 3>;
// Each table's level (its square LUT image's), for tables of different sizes.
using Levels = std::array<int, 3>;
constexpr Levels same_levels{level, level, level};

// The arguments a launch bound after the tables.
struct Bound {
    // iso_index keeps its sign, above 0 for push and below 0 for pull. The impact is bound as a
    // fraction: a setting of 40 arrives as 0.4.
    double amount, iso_index, iso_weight;
    bool compression;
    double compression_impact;
    bool compensate_paper;
};

// The width a texture argument carries: the texture record's extent follows its dispatch slot
// and its two object handles.
std::uint64_t bound_width(const cudacpu::testing::Launch& launch, std::size_t index) {
    const std::vector<unsigned char>& record = launch.arguments.at(index);
    std::uint64_t width = 0;
    // The width is the fourth 8-byte field, bytes 24 to 31. A shorter record leaves 0, which no
    // table's width equals.
    if (record.size() >= 4 * sizeof width) {
        std::memcpy(&width, record.data() + 3 * sizeof width, sizeof width);
    }
    return width;
}

Bound bound(const cudacpu::testing::Launch& launch) {
    using Args = FilmBaseProfileKernel::Args;
    return {launch.argument<float>(Args::amount),
            launch.argument<float>(Args::iso_index),
            launch.argument<float>(Args::iso_weight),
            launch.argument<bool>(Args::compression_enabled),
            launch.argument<float>(Args::compression_impact),
            launch.argument<bool>(Args::compensate_paper)};
}

// Plain reference: the colour as the cube reads it (NaN and -inf 0, +inf 1); with compression
// at impact k each channel above 1 - k / 4 rolled toward 1; the normal table (0) weighed by the
// iso weight against the push (1) or pull (2) table; with paper compensation the look of black
// and white stretched to 0 and 1 per channel; the profile amount mixing it with the colour.
test::Colour look(const Maps& maps, const Levels& levels, const Bound& b, const test::Colour& c) {
    const test::Colour normal = test::trilinear(maps[0], levels[0] * levels[0], c);
    if (b.iso_index == 0) {
        return normal;
    }
    const int developed_table = b.iso_index > 0 ? 1 : 2;
    const test::Colour developed = test::trilinear(
        maps[developed_table], levels[developed_table] * levels[developed_table], c);
    test::Colour out{};
    for (int i = 0; i < 3; ++i) {
        // At index 0.5 the kernel binds a weight of about 0.6065, so a normal 0.2 and a developed
        // 0.6 give 0.1213 + 0.2361 = 0.357.
        out[i] = static_cast<float>(b.iso_weight * normal[i] + (1 - b.iso_weight) * developed[i]);
    }
    return out;
}

Image reference(const Image& source, const Maps& maps, const Levels& levels, const Bound& b) {
    // Returned before the loop, which would replace NaN and infinities by 0 or 1; at amount 0 they
    // have to survive.
    if (b.amount == 0) {
        return source;
    }
    const double knee = b.compression ? 1 - 0.25 * b.compression_impact : 1;
    // Black and white go through the tables uncompressed and once for the frame, so the stretch is
    // the same for each pixel.
    const test::Colour black = look(maps, levels, b, {0, 0, 0});
    const test::Colour white = look(maps, levels, b, {1, 1, 1});
    Image out = source;
    for (Rgba& p : out.pixels) {
        test::Colour c{};
        test::Colour compressed{};
        for (int i = 0; i < 3; ++i) {
            // Only values that are not finite are replaced here; finite ones keep their reach
            // outside 0..1 for the mix below. NaN > 0 is false, which sends NaN to 0.
            c[i] = std::isfinite(p[i]) ? p[i] : (p[i] > 0 ? 1.0f : 0.0f);
            compressed[i] = static_cast<float>(test::highlight_shoulder(c[i], knee, 1));
        }
        const test::Colour l = look(maps, levels, b, compressed);
        for (int i = 0; i < 3; ++i) {
            double v = l[i];
            // A channel whose white is not above its black is left unstretched, which also avoids
            // dividing by 0. With black 0.1 and white 0.9 a look of 0.3 becomes 0.25.
            if (b.compensate_paper && white[i] - black[i] > 1e-6) {
                v = (v - black[i]) / (white[i] - black[i]);
            }
            // Mixes with c and not with the compressed colour, so a partial amount brings back
            // part of the highlights: a source of 2 with a look of 0.9 gives 1.45 at amount 0.5.
            p[i] = static_cast<float>(v * b.amount + c[i] * (1 - b.amount));
        }
    }
    return out;
}

class FilmProfileFiles : public test::KernelTest {
  protected:
    void SetUp() override {
        test::KernelTest::SetUp();
        // The tables are enciphered with this 32-byte key. A fatal failure in SetUp keeps gtest
        // from running the test body.
        ASSERT_EQ(profiles::profile_payload_key().size(), 32u);
        // Profiles of an earlier test hold textures of an earlier cudacpu.
        clear_profile_caches();
        point_at(state.film.profile, "/film.mlut");
        point_at(state.print_options.print_media.profile, "/print.mlut");
    }

    // The caches go first, so the textures they hold are let go before the base fixture tears
    // down.
    void TearDown() override {
        clear_profile_caches();
        test::KernelTest::TearDown();
    }

    void point_at(states::CLutFile& file, const std::string& name) {
        file.set_storage_dir(folder.path());
        file.set("profile", name);
        file.set_cache_dir(folder / "cache");
    }

    // The kernels decipher with the process's key, read at start-up.
    void write_tables(const std::string& name, const std::vector<test::ColourMap>& maps,
                      const Levels& levels = same_levels) {
        std::vector<std::vector<std::uint8_t>> payloads;
        // levels has three entries, so at most three maps may come in; fewer make a file short of
        // tables, as the two-table case needs.
        for (std::size_t i = 0; i < maps.size(); ++i) {
            payloads.push_back(test::square_lut_image(levels[i], maps[i]));
        }
        test::write_mlut_file(folder / name, payloads, profiles::profile_payload_key());
    }

    test::TempFolder folder;
    State state;
};

struct ProfileCase {
    std::string name;
    Maps maps;
    float iso_index;
    float amount;  // 0..100
    bool compression;
    float compression_impact;  // 0..100
    bool compensate_paper;
    Levels levels = same_levels;
};

// gtest finds this by argument-dependent lookup and prints the case's name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const ProfileCase& c, std::ostream* out) {
    *out << c.name;
}

class FilmProfileKernelTest
    : public FilmProfileFiles,
      public ::testing::WithParamInterface<std::tuple<ProfileCase, test::Path>> {
  protected:
    void SetUp() override {
        FilmProfileFiles::SetUp();
        test::use_path(std::get<1>(GetParam()));
    }
    const ProfileCase& test_case() const { return std::get<0>(GetParam()); }
};

// -1..2 with rows of NaN and infinities, on extents that are no multiple of the blocks.
TEST_P(FilmProfileKernelTest, MatchesTheReference) {
    const ProfileCase& c = test_case();
    write_tables("film.mlut", {c.maps.begin(), c.maps.end()}, c.levels);
    state.film.iso_index = c.iso_index;
    state.film.profile_amount.value = c.amount;
    state.film.compression_enabled = c.compression;
    state.film.compression_impact.value = c.compression_impact;
    state.film.compensate_paper = c.compensate_paper;
    for (const test::Extent extent : test::odd_extents) {
        SCOPED_TRACE(test::extent_name(extent));
        const Image source = test::light_ramp(extent, 1);
        const Texture destination = test::blank(extent.width, extent.height);
        FilmProfileKernel kernel(test::stream(), state, test::upload(source), destination, false,
                                 "");
        ASSERT_TRUE(kernel.get_profile());
        cudacpu::testing::clear_launches();
        kernel.process();
        const std::vector<cudacpu::testing::Launch> launches =
            test::launches_of("kernel_talvoren_film_profile");
        ASSERT_EQ(launches.size(), 1u);
        // Grid: the destination, in blocks of 16 x 16.
        EXPECT_EQ(test::recorded_launches(),
                  (std::vector<std::string>{"kernel_talvoren_film_profile " +
                                            std::to_string((extent.width + 15) / 16) + "x" +
                                            std::to_string((extent.height + 15) / 16)}));
        // Trilinear weights and two mixes of values within 0..1, a few ulps each; the paper's
        // stretch by up to 1 / 0.7.
        EXPECT_TRUE(test::images_match(reference(source, c.maps, c.levels, bound(launches[0])),
                                       test::download(destination), {.absolute = 4e-6}));
    }
}

const Maps identities{test::identity, test::identity, test::identity};
// Three tables that can be told apart: (0.2, 0.5, 0.8) becomes (0.8, 0.5, 0.2) in the normal one,
// stays as it is in the push table and becomes (0.26, 0.5, 0.58) in the pull table, so a wrong
// choice of table shows.
const Maps swapped{test::red_blue_swap, test::identity, faded};

// Cases with compression off still set an impact, which must then have no effect.
INSTANTIATE_TEST_SUITE_P(
    Tables, FilmProfileKernelTest,
    test::on_both_paths(::testing::Values(
        ProfileCase{"identity_box_speed", identities, 0.0f, 100.0f, false, 100.0f, true},
        ProfileCase{"identity_pushed", identities, 0.5f, 100.0f, false, 100.0f, true},
        ProfileCase{"identity_pulled_far", identities, -2.0f, 100.0f, false, 100.0f, false},
        ProfileCase{"identity_pushed_far", identities, 1.5f, 100.0f, false, 0.0f, true},
        ProfileCase{"swap", swapped, 0.0f, 100.0f, false, 100.0f, false},
        ProfileCase{"swap_pushed_half_compressed", swapped, 0.5f, 50.0f, true, 60.0f, true},
        ProfileCase{"swap_pulled_onto_paper", swapped, -0.75f, 80.0f, true, 100.0f, true},
        ProfileCase{"swap_pulled_no_paper", swapped, -0.75f, 100.0f, false, 100.0f, false},
        // Each table its own size: the development table's cells are its own.
        ProfileCase{"swap_pushed_tables_of_three_sizes",
                    swapped,
                    0.5f,
                    90.0f,
                    true,
                    100.0f,
                    true,
                    {3, 2, 4}},
        ProfileCase{"swap_pulled_tables_of_three_sizes",
                    swapped,
                    -0.75f,
                    100.0f,
                    false,
                    100.0f,
                    false,
                    {3, 2, 4}})),
    test::path_test_name);

class FilmProfileKernelPaths : public FilmProfileFiles,
                               public ::testing::WithParamInterface<test::Path> {
  protected:
    void SetUp() override {
        FilmProfileFiles::SetUp();
        test::use_path(GetParam());
    }

    // Builds a new kernel from the state as it stands at the call, so a test can change settings
    // between renders; the table file has to be there by then.
    Image render(const Image& source) {
        const Texture destination = test::blank(source.width, source.height);
        FilmProfileKernel(test::stream(), state, test::upload(source), destination, false, "")
            .process();
        return test::download(destination);
    }
};

// Identity tables at every iso index: the colour, within the tables' interpolation.
TEST_P(FilmProfileKernelPaths, IdentityTablesGiveTheIdentity) {
    write_tables("film.mlut", {test::identity, test::identity, test::identity});
    // Compression is on by default at full impact, as the binding test shows, and would bend
    // values above 0.75 away from the identity.
    state.film.compression_enabled = false;
    const Image source = test::varied(37, 23);
    for (const float iso : {-2.0f, -1.0f, -0.25f, 0.0f, 0.1f, 0.5f, 1.0f, 2.0f}) {
        SCOPED_TRACE("iso index " + std::to_string(iso));
        state.film.iso_index = iso;
        EXPECT_TRUE(test::images_match(source, render(source), {.absolute = 2e-6}));
    }
}

TEST_P(FilmProfileKernelPaths, NoAmountCopiesTheSourceBitForBit) {
    write_tables("film.mlut", {test::red_blue_swap, test::identity, faded});
    state.film.iso_index = 0.5f;
    state.film.compensate_paper = true;
    // The index and the paper compensation set above would change the frame at another amount, so
    // an exact copy shows that amount 0 overrides them.
    state.film.profile_amount.value = 0.0f;
    const Image source = test::light_ramp({37, 23}, 1);
    EXPECT_TRUE(test::images_match(source, render(source), test::bit_exact));
}

// Without its three tables the kernel copies through the pass kernel and never launches with a
// table unbound.
TEST_P(FilmProfileKernelPaths, WithoutThreeTablesCopiesTheSource) {
    const struct {
        const char* name;
        std::vector<test::ColourMap> tables;
        const char* local_path;
    } cases[] = {
        {"missing file", {}, "/film.mlut"},
        {"two tables", {test::red_blue_swap, test::identity}, "/film.mlut"},
        {"empty path", {test::red_blue_swap, test::identity, test::identity}, ""},
    };
    const Image source = test::light_ramp({37, 23}, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one file name, and a profile cached from the case before could otherwise
        // be served for the new file.
        clear_profile_caches();
        std::filesystem::remove(folder / "film.mlut");
        if (!c.tables.empty()) {
            write_tables("film.mlut", c.tables);
        }
        state.film.profile.set("profile", c.local_path);
        // Clears the storage folder as well, since it would otherwise still form a path. It is not
        // set again, so this case has to stay last.
        if (std::string(c.local_path).empty()) {
            state.film.profile.set_storage_dir("");
        }
        const Texture destination = test::blank(source.width, source.height);
        FilmProfileKernel kernel(test::stream(), state, test::upload(source), destination, false,
                                 "");
        cudacpu::testing::clear_launches();
        kernel.process();
        EXPECT_TRUE(test::images_match(source, test::download(destination), test::bit_exact));
        // The copy runs in blocks of 16 x 16 rounded up: 37 x 23 gives 52 / 16 = 3 by 38 / 16 = 2.
        EXPECT_EQ(test::recorded_launches(),
                  (std::vector<std::string>{"kernel_talvoren_pass 3x2"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, FilmProfileKernelPaths, test::both_paths, test::path_test_name);

class FilmProfileKernelBinding : public FilmProfileFiles {};

TEST_F(FilmProfileKernelBinding, BindsTheIsoWeightAndTheRecord) {
    write_tables("film.mlut", {test::identity, test::identity, test::identity});
    const Image source = test::varied(5, 4);
    const Texture destination = test::blank(5, 4);
    FilmProfileKernel kernel(test::stream(), state, test::upload(source), destination, false, "");
    kernel.process();
    // A changed copy goes to update(), so one kernel is seen with the default settings and then
    // with these; what was bound for the first pass must be replaced.
    State pushed = state;
    pushed.film.iso_index = 0.5f;
    pushed.film.compensate_paper = true;
    pushed.film.compression_impact.value = 40.0f;
    kernel.update(pushed);
    kernel.process();
    const std::vector<cudacpu::testing::Launch> launches =
        test::launches_of("kernel_talvoren_film_profile");
    ASSERT_EQ(launches.size(), 2u);
    const Bound normal = bound(launches[0]);
    EXPECT_EQ(normal.iso_index, 0.0);
    EXPECT_EQ(normal.iso_weight, 1.0);
    EXPECT_EQ(normal.amount, 1.0);
    EXPECT_TRUE(normal.compression);
    EXPECT_EQ(normal.compression_impact, 1.0);
    EXPECT_FALSE(normal.compensate_paper);
    const Bound half_stop = bound(launches[1]);
    EXPECT_EQ(half_stop.iso_index, 0.5);
    EXPECT_NEAR(half_stop.iso_weight, 0.6065, 5e-5);
    // 0.4 has no exact float, its nearest being about 6e-9 off; 0.5 and 1 are exact and compare by
    // equality.
    EXPECT_NEAR(half_stop.compression_impact, 0.4, 1e-7);
    EXPECT_TRUE(half_stop.compensate_paper);
    // Every table bound: three 9-point cubes.
    for (const std::size_t table :
         {FilmBaseProfileKernel::Args::lut0, FilmBaseProfileKernel::Args::lut1,
          FilmBaseProfileKernel::Args::lut2}) {
        EXPECT_EQ(bound_width(launches[1], table), static_cast<std::uint64_t>(points))
            << "table " << table;
    }
}

TEST_F(FilmProfileKernelBinding, APrintMediumAlwaysBindsCompressionOff) {
    write_tables("print.mlut", {test::identity, test::identity, test::identity});
    state.print_options.print_media.compression_enabled = true;
    const Image source = test::varied(5, 4);
    const Texture destination = test::blank(5, 4);
    FilmPrintProfileKernel kernel(test::stream(), state, test::upload(source), destination, false,
                                  "");
    ASSERT_TRUE(kernel.get_profile());
    kernel.process();
    // Runs the same settings through update() too, so both ways into the kernel, construction and
    // update, are held to binding compression off.
    kernel.update(state);
    kernel.process();
    const std::vector<cudacpu::testing::Launch> launches =
        test::launches_of("kernel_talvoren_film_profile");
    ASSERT_EQ(launches.size(), 2u);
    for (const cudacpu::testing::Launch& launch : launches) {
        // The print kernel launches the same device kernel as the film one, so the base class's
        // argument order reads its launches.
        EXPECT_FALSE(launch.argument<bool>(FilmBaseProfileKernel::Args::compression_enabled));
    }
}

}  // namespace
}  // namespace talvoren
