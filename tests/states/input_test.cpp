/*
 * Checks the Input record and the records nested in it, both as plain values and through the
 * cereal JSON archives. The fixture records/input.json is the common reference: a default record
 * has to be written as exactly that text, and reading that text has to give a default record back.
 * Inline documents with lower version numbers then show what a load leaves untouched and what it
 * refuses. The closing tests pin the copy, assignment and equality behaviour of CLutFile and
 * StreamSpace, which the nested records rely on when an Input is copied.
 */
#include "states/input.h"

#include <gtest/gtest.h>

#include "json_test_util.h"

namespace talvoren::states {
namespace {

using cereal::make_nvp;

TEST(InputRecords, DefaultsAreTheFactorySettings) {
    const Input input;
    EXPECT_TRUE(input.available);
    EXPECT_FALSE(input.enabled);
    EXPECT_TRUE(input.precision_half);
    EXPECT_TRUE(input.space_active);
    // Both spaces must start out the same. The working space never reaches the saved document, so
    // the fixture comparison cannot notice a changed default in it; this loop does.
    for (const StreamSpace* space : {&input.space, &input.working_space}) {
        EXPECT_EQ(space->type, 0);
        EXPECT_FALSE(space->expandable);
        EXPECT_EQ(space->id, "rec_709_g22");
        EXPECT_EQ(space->name, "Rec.709");
        EXPECT_TRUE(space->transform_func.is_identity);
        // A tolerance of 0.0f turns the approximate comparison into an exact one: each element
        // must be precisely 0 or 1.
        EXPECT_TRUE(arma::approx_equal(space->transform_func.forward_matrix,
                                       arma::fmat44(arma::fill::eye), "absdiff", 0.0f));
        EXPECT_TRUE(arma::approx_equal(space->transform_func.inverse_matrix,
                                       arma::fmat44(arma::fill::eye), "absdiff", 0.0f));
        EXPECT_EQ(space->transform_func.params.kind, 0);
        for (float v : space->transform_func.params.values) {
            EXPECT_EQ(v, 0.0f);
        }
        for (float v : space->transform_func.ext_params) {
            EXPECT_EQ(v, 0.0f);
        }
        EXPECT_TRUE(space->transform_lut.is_identity);
        for (const EmbeddedLut3D* lut :
             {&space->transform_lut.forward, &space->transform_lut.inverse}) {
            // A LUT that is not present still has a sample buffer, of size 1 with four channels.
            // Non-null samples therefore do not mean that a LUT was loaded; present tells that.
            EXPECT_FALSE(lut->present);
            EXPECT_EQ(lut->size, 1);
            EXPECT_EQ(lut->channels, 4);
            EXPECT_NE(lut->samples, nullptr);
        }
    }

    EXPECT_TRUE(input.camera.available);
    EXPECT_TRUE(input.camera.enabled);
    const Camera::Exposure& e = input.camera.exposure;
    EXPECT_TRUE(e.enabled);
    EXPECT_EQ(e.compensation, 0.0f);
    EXPECT_EQ(e.min, -3.0f);
    EXPECT_EQ(e.max, 3.0f);
    EXPECT_EQ(e.delim, 4.0f);

    const CLutFile& p = input.camera.profile;
    EXPECT_EQ(p.id, "");
    EXPECT_FALSE(p.is_exist);
    EXPECT_TRUE(p.normalize);
    // The default is the largest 64-bit value, a marker and not a hash computed from id. Assigning
    // a record replaces it, as the ClutFile tests below show.
    EXPECT_EQ(p.id_hash, 18446744073709551615ull);
    // The joined text is empty just when all three paths are, so one check covers them.
    EXPECT_EQ(p.local_path + p.cache_dir_path + p.storage_dir_path, "");

    // The braces read value, min, max, remap_min, remap_max: here a setting of 0 on a scale from
    // -100 to 100 whose remap ends are -0.8 and 0.8.
    EXPECT_EQ(input.wb.temperature, (RangedValue{0, -100, 100, -0.8f, 0.8f}));
    EXPECT_EQ(input.wb.tint, (RangedValue{0, -100, 100, -0.8f, 0.8f}));
    EXPECT_TRUE(input.ca_reduction.available);
    EXPECT_FALSE(input.ca_reduction.enabled);
    EXPECT_EQ(input.ca_reduction.basic_size, 720.0f);
    EXPECT_EQ(input.ca_reduction.amount, (RangedValue{50, 0, 100, 0, 1}));
    EXPECT_EQ(input.ca_reduction.details, (RangedValue{50, 0, 100, 0, 6}));
    EXPECT_TRUE(input.developer.include);
    EXPECT_FALSE(input.developer.enabled);
    EXPECT_EQ(input.developer.contrast, (RangedValue{0, -100, 100, -1, 1}));
    EXPECT_EQ(input.developer.midtone_point, (RangedValue{0, -50, 50, -0.5f, 0.5f}));
    EXPECT_EQ(input.developer.color_contrast, (RangedValue{100, 0, 100, 0, 1}));
    EXPECT_EQ(input.developer.color_boost, (RangedValue{0, -100, 100, -1, 1}));
}

// The comparison is on the whole text, so key order, indentation and number formatting count as
// part of the saved format, and not just the values.
TEST(InputRecords, DefaultDocumentMatchesTheHandWrittenOne) {
    EXPECT_EQ(test::write_json(make_nvp("input", Input{})),
              test::read_fixture("records/input.json"));
}

TEST(InputRecords, WorkingSpaceIsNeverSaved) {
    Input changed;
    changed.working_space.id = "aces_cct_ap1";
    changed.working_space.type = 7;
    EXPECT_EQ(test::write_json(make_nvp("input", changed)),
              test::read_fixture("records/input.json"));
}

TEST(InputRecords, DocumentLoadsBackIntoAnEqualRecord) {
    Input loaded;
    // Three fields at different nesting depths are moved off their defaults first. Without that, a
    // load that skipped them would still end up equal to Input{}.
    loaded.space.id = "camera";
    loaded.camera.exposure.delim = 1;
    loaded.developer.color_boost.value = 5;
    ASSERT_FALSE(
        test::read_json(test::read_fixture("records/input.json"), make_nvp("input", loaded)));
    EXPECT_EQ(loaded, Input{});
}

TEST(InputRecords, OlderVersionsLackTheirLaterKeys) {
    Input loaded;
    // Both fields are set to the opposite of their defaults, so a field the load left alone can be
    // told from one it reset.
    loaded.precision_half = false;
    loaded.developer.enabled = true;
    // Each nested object states its own version, independent of the version 1 of the outer one.
    // The ranges carry value, min and max without remap ends, and the load accepts that.
    const std::string text = R"({"input": {
        "cereal_class_version": 1,
        "enabled": true,
        "space.type": 30, "space.id": "camera", "space.name": "Choose Camera",
        "space.expandable": true,
        "space.transform_func.is_identity": false, "space.transform_lut.is_identity": true,
        "camera": {"cereal_class_version": 2, "enabled": false,
                   "profile": {"id": "p", "is_exist": true, "normalize": false, "id_hash": 5,
                               "local_path": "a", "cache_dir_path": "b", "storage_dir_path": "c"},
                   "exposure": {"cereal_class_version": 0, "enabled": true, "compensation": 1,
                                "min": -3, "max": 3, "delim": 4}},
        "ca_reduction": {"cereal_class_version": 1, "enabled": true, "basic_size": 720,
                         "amount": {"value": 50, "min": 0, "max": 100},
                         "details": {"value": 50, "min": 0, "max": 100}}
    }})";
    const Error error = test::read_json(text, make_nvp("input", loaded));
    ASSERT_FALSE(error) << error.message();
    EXPECT_TRUE(loaded.enabled);
    EXPECT_EQ(loaded.space.type, 30);
    EXPECT_EQ(loaded.space.name, "Choose Camera");
    EXPECT_EQ(loaded.camera.profile.id_hash, 5u);
    EXPECT_EQ(loaded.camera.profile.storage_dir_path, "c");
    EXPECT_EQ(loaded.camera.exposure.compensation, 1.0f);
    EXPECT_TRUE(loaded.ca_reduction.enabled);
    // Keys of versions 2 to 8 are not read: the record keeps what it had.
    EXPECT_FALSE(loaded.precision_half);
    EXPECT_TRUE(loaded.developer.enabled);
}

// The document holds the other Developer settings, so include is the one key left to be missed. At
// version 1 it is required, and its absence fails the load instead of falling back to a default.
TEST(InputRecords, DeveloperBeforeVersionTwoCarriesInclude) {
    Developer developer;
    EXPECT_EQ(test::read_json(R"({"d": {"cereal_class_version": 1, "enabled": true,
        "contrast": {"value": 0, "min": -100, "max": 100},
        "midtone_point": {"value": 0, "min": -50, "max": 50},
        "color_contrast": {"value": 100, "min": 0, "max": 100},
        "color_boost": {"value": 0, "min": -100, "max": 100}}})",
                              make_nvp("d", developer))
                  .message(),
              "JSON Parsing failed - provided NVP (include) not found");
    // include is true in a default Developer, so its absence here comes from the current format
    // and not from a false value being dropped.
    const std::string saved = test::write_json(make_nvp("d", Developer{}));
    EXPECT_EQ(saved.find("include"), std::string::npos);
}

TEST(ClutFile, AssignmentDerivesTheIdHashWhileCopiesKeepIt) {
    const CLutFile source;
    const CLutFile copy(source);
    EXPECT_EQ(copy.id_hash, 18446744073709551615ull);
    CLutFile assigned;
    // The target is declared first on purpose: CLutFile assigned = source would run the copy
    // constructor, which keeps the old hash, and not the assignment under test.
    assigned = source;
    EXPECT_EQ(assigned.id_hash, 14695981039346656037ull);
    CLutFile named;
    named.id = "a";
    CLutFile target;
    target = named;
    EXPECT_EQ(target.id_hash, 0xaf63dc4c8601ec8cull);  // FNV-1a of "a"
}

TEST(ClutFile, SavesThePathHashes) {
    CLutFile file;
    file.local_path = "a";
    const std::string text = test::write_json(make_nvp("profile", file));
    // This is the decimal form of 0xaf63dc4c8601ec8c, the hash of "a" used above. The comma in the
    // search text stops a longer number with the same leading digits from matching.
    EXPECT_NE(text.find("\"path_hash\": 12638187200555641996,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"cache_dir_hash\": 14695981039346656037,"), std::string::npos) << text;
    EXPECT_EQ(text.find("cereal_class_version"), std::string::npos) << text;
}

TEST(StreamSpace, SelfAssignmentKeepsTheMatrices) {
    StreamSpace space;
    // Element (1, 2) is 0 in the identity matrix, so 0.5 surviving shows that self-assignment
    // neither reset nor cleared the matrix.
    space.transform_func.forward_matrix(1, 2) = 0.5f;
    StreamSpace& alias = space;
    space = alias;
    EXPECT_EQ(space.transform_func.forward_matrix(1, 2), 0.5f);
    StreamSpace copy = space;
    EXPECT_EQ(copy, space);
    // If the copy shared its matrix storage with space, this write would change both and they
    // would still compare equal.
    copy.transform_func.inverse_matrix(0, 0) = 2;
    EXPECT_FALSE(copy == space);
}

}  // namespace
}  // namespace talvoren::states
