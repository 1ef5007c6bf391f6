/*
 * Checks the film, expand, print and film compression records, first their defaults and then their
 * JSON form. FilmSide bundles the four, and write_film_side writes them under fixed keys in a
 * fixed order. The fixture records/film.json serves in both directions: as the exact text the
 * defaults must produce and as the input that must restore them. The remaining tests load an older
 * Print and a document with a wrongly typed number.
 */
#include <gtest/gtest.h>

#include "json_test_util.h"
#include "states/film.h"
#include "states/print.h"

namespace talvoren::states {
namespace {

using cereal::make_nvp;

TEST(FilmRecords, DefaultsAreTheFactorySettings) {
    const FilmProfile film;
    EXPECT_TRUE(film.available);
    EXPECT_TRUE(film.enabled);
    EXPECT_FALSE(film.compensate_paper);
    EXPECT_EQ(film.iso_index, 0.0f);
    EXPECT_EQ(film.profile_amount, (RangedValue{100, 0, 100, 0, 1}));
    EXPECT_TRUE(film.compression_enabled);
    EXPECT_EQ(film.compression_impact, (RangedValue{100, 0, 100, 0, 1}));
    EXPECT_EQ(film.profile, CLutFile{});

    const FilmCompression compression;
    EXPECT_TRUE(compression.available);
    EXPECT_FALSE(compression.enabled);
    EXPECT_EQ(compression.impact, (RangedValue{60, 0, 100, 0, 1}));
    EXPECT_EQ(compression.white_point, (Cut{100, 50, 120}));
    EXPECT_EQ(compression.range, (RangedValue{30, 0, 100, 0, 0.9f}));
    EXPECT_EQ(compression.color_density, (RangedValue{50, 0, 100, 0, 1}));

    const Expand expand;
    EXPECT_TRUE(expand.available);
    EXPECT_TRUE(expand.enabled);
    EXPECT_FALSE(expand.auto_enabled);
    EXPECT_EQ(expand.blacks, (Cut{0, -20, 30}));
    EXPECT_EQ(expand.whites, (Cut{100, 30, 120}));
    EXPECT_EQ(expand.value.mode, 0);
    EXPECT_EQ(expand.value.impact, 1.0f);
    EXPECT_EQ(expand.clipping.low, 0.001f);
    EXPECT_EQ(expand.clipping.high, 0.001f);
}

TEST(PrintRecords, DefaultsAreTheFactorySettings) {
    const Print print;
    EXPECT_TRUE(print.available);
    EXPECT_TRUE(print.enabled);
    EXPECT_FALSE(print.cineon_print_space);
    // The profile inside Print differs from a standalone FilmProfile in one default, the
    // compression switch. Starting from a default FilmProfile keeps the two tied together in all
    // other fields.
    FilmProfile media;
    media.compression_enabled = false;
    EXPECT_EQ(print.print_media, media);
    EXPECT_EQ(print.print_density, 4.0f);
    EXPECT_EQ(print.exposure, 0.0f);
    EXPECT_EQ(print.tonal_contrast, (RangedValue{0, -50, 50, -0.5f, 0.5f}));
    EXPECT_EQ(print.color_density, (RangedValue{0, -100, 100, -1, 1}));
    EXPECT_EQ(print.saturation, (RangedValue{100, 0, 100, 0, 1}));
    EXPECT_FALSE(print.print_film_emulation);
    EXPECT_EQ(print.print_model, 200);

    const ColorHead& head = print.color_head;
    EXPECT_TRUE(head.available);
    EXPECT_FALSE(head.enabled);
    for (const RangedValue* filter : {&head.yellow, &head.magenta, &head.cyan}) {
        EXPECT_EQ(*filter, (RangedValue{0, -50, 50, -1, 1}));
    }
    EXPECT_EQ(head.preserve_exposure, (RangedValue{100, 0, 100, 0, 1}));
    EXPECT_EQ(head.blending.mode, 0);
    EXPECT_EQ(head.blending.opacity, (RangedValue{100, 0, 100, 0, 1}));
    EXPECT_FALSE(head.preserve_density);
    EXPECT_FALSE(head.colors_gang);

    const SplitToning& toning = print.toning;
    EXPECT_FALSE(toning.enabled);
    EXPECT_EQ(toning.shadows, (RangedValue{0, -100, 100, -0.8f, 0.8f}));
    // The midtones remap to a narrower range, 0.65 either way, than the 0.8 of shadows and
    // highlights.
    EXPECT_EQ(toning.midtones, (RangedValue{0, -100, 100, -0.65f, 0.65f}));
    EXPECT_EQ(toning.highlights, (RangedValue{0, -100, 100, -0.8f, 0.8f}));
}

// The four records in the order a State document holds them, so that the types' first
// occurrences fall where they do there.
struct FilmSide {
    FilmProfile film;
    Expand expand;
    Print print_options;
    FilmCompression film_compression;

    // The defaulted comparison takes in each member by itself, but a record added here must also
    // be added by hand to write_film_side and to the load test below.
    bool operator==(const FilmSide&) const = default;
};

std::string write_film_side(const FilmSide& side) {
    // The order shapes the text: FilmProfile first occurs under "film", so cereal puts its version
    // there and writes none for the print_media nested in print_options.
    return test::write_json(make_nvp("film", side.film), make_nvp("expand", side.expand),
                            make_nvp("print_options", side.print_options),
                            make_nvp("film_compression", side.film_compression));
}

// Compares the text character by character, so key order, indentation and number format count as
// much as the values.
TEST(FilmPrintRecords, DefaultDocumentMatchesTheHandWrittenOne) {
    EXPECT_EQ(write_film_side(FilmSide{}), test::read_fixture("records/film.json"));
}

TEST(FilmPrintRecords, DocumentLoadsBackIntoEqualRecords) {
    FilmSide loaded;
    // Each of these differs from its default, so equality at the end requires the load to
    // overwrite them; white_point, for instance, has to go from 60 back to 100.
    loaded.film.iso_index = 1;
    loaded.print_options.print_media.compensate_paper = true;
    loaded.print_options.toning.enabled = true;
    loaded.expand.value.mode = 1;
    loaded.film_compression.white_point.value = 60;
    // Reads in the order of writing, so that each type's version is met at its first occurrence.
    const Error error = test::read_json(
        test::read_fixture("records/film.json"), make_nvp("film", loaded.film),
        make_nvp("expand", loaded.expand), make_nvp("print_options", loaded.print_options),
        make_nvp("film_compression", loaded.film_compression));
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ(loaded, FilmSide{});
}

// This version 1 object has no cineon_print_space, toning or print_media key and must load all the
// same. The two switches set to true beforehand keep that value, since the load leaves fields
// without a key untouched.
TEST(FilmPrintRecords, OlderPrintVersionLacksTheGatedKeys) {
    Print loaded;
    loaded.cineon_print_space = true;
    loaded.toning.enabled = true;
    const std::string text = R"({"p": {"cereal_class_version": 1, "enabled": false,
        "print_density": 3.5, "exposure": 1,
        "tonal_contrast": {"value": 0, "min": -50, "max": 50},
        "color_density": {"value": 0, "min": -100, "max": 100},
        "saturation": {"value": 80, "min": 0, "max": 100},
        "print_film_emulation": true, "print_model": 300,
        "color_head": {"cereal_class_version": 2, "enabled": true,
            "yellow": {"value": 1, "min": -50, "max": 50},
            "magenta": {"value": 2, "min": -50, "max": 50},
            "cyan": {"value": 3, "min": -50, "max": 50},
            "preserve_exposure": {"value": 100, "min": 0, "max": 100},
            "blending": {"cereal_class_version": 0, "mode": 1,
                         "opacity": {"value": 50, "min": 0, "max": 100}},
            "preserve_density": true, "colors_gang": true}}})";
    const Error error = test::read_json(text, make_nvp("p", loaded));
    ASSERT_FALSE(error) << error.message();
    EXPECT_FALSE(loaded.enabled);
    EXPECT_EQ(loaded.print_model, 300);
    // The document gives the integer 3, which a float field accepts; the reverse, a fraction for
    // an integer field, is refused in the last test.
    EXPECT_EQ(loaded.color_head.cyan.value, 3.0f);
    // Only value, min and max come from the document; the remap range 0 to 1 is the one the record
    // already had.
    EXPECT_EQ(loaded.color_head.blending.opacity, (RangedValue{50, 0, 100, 0, 1}));
    EXPECT_TRUE(loaded.cineon_print_space);
    EXPECT_TRUE(loaded.toning.enabled);
}

// A fraction isn't rounded or cut: 2.5 for print_model trips RapidJSON's integer check, and the
// load returns an error.
TEST(FilmPrintRecords, IntegerFieldsNeedJsonIntegers) {
    Print loaded;
    const std::string text = test::replace_once(test::read_fixture("records/film.json"),
                                                "\"print_model\": 200", "\"print_model\": 2.5");
    // These two are read only to reach print_options properly. The nested print_media has no
    // version of its own, so cereal must already have met FilmProfile under "film".
    FilmProfile film;
    Expand expand;
    EXPECT_EQ(test::read_json(text, make_nvp("film", film), make_nvp("expand", expand),
                              make_nvp("print_options", loaded))
                  .message(),
              "rapidjson internal assertion failure: data_.f.flags & kIntFlag");
}

}  // namespace
}  // namespace talvoren::states
