/*
 * Tests how preset lists are read from JSON, how a repository gathers one list per kind from a
 * bundle directory, and how lookups fall back or fail. Most list tests assemble a document from
 * text pieces cut out of hand-written fixtures, then load it through an in-memory stream. The
 * repository tests point at small fixture bundles instead. A failed load can leave a list partly
 * filled but without an index, and a lookup that finds nothing reports error 602. The last tests
 * run the same loading code over the presets that the build installed.
 */
#include "states/profile_repository.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "json_test_util.h"
#include "tests/platform/small_stack.h"

namespace talvoren::states {
namespace {

using test::read_fixture;
using test::replace_once;

std::string bundle(const std::string& name) {
    return std::string(TALVOREN_STATES_FIXTURES) + "/bundles/" + name;
}

// The hand-written default bloom object, with its "cereal_class_version".
std::string bloom_object() {
    const std::string text = read_fixture("records/bloom.json");
    const auto start = text.find('{', text.find("\"bloom_options\""));
    // The search starts one character before the end to step over the brace that closes the whole
    // document, so it stops at the one closing the bloom object. This relies on read_fixture
    // having dropped the final newline; with it, the outer brace would be found instead.
    const auto end = text.rfind('}', text.size() - 2);
    return text.substr(start, end - start + 1);
}

// The profile is pasted in as raw JSON, and name and id are not escaped, so they must not contain
// quotes or backslashes. cereal reads a type's version once per archive, at the first object of
// that type, so in a valid list just the first item needs with_version.
std::string item(const std::string& name, const std::string& id, const std::string& profile,
                 bool with_version) {
    return std::string("{") + (with_version ? "\"cereal_class_version\": 1, " : "") +
           "\"name\": \"" + name + "\", \"id\": \"" + id + "\", \"profile\": " + profile + "}";
}

// Name and revision differ from the constructor's "bloom" and 1, which lets a test see whether
// these fields were read at all. The profiles argument is the inside of the array: comma-separated
// items, or nothing.
std::string list_document(const std::string& profiles, const std::string& default_id = "") {
    return R"({"film": {"cereal_class_version": 1, "name": "bloom presets",
        "group_name": "film", "revision": 2, "default_id": ")" +
           default_id + R"(", "profiles": [)" + profiles + "]}}";
}

Error load_text(BloomProfileList& list, const std::string& text) {
    std::istringstream in(text);
    return load_profile_list(list, in);
}

TEST(ProfileList, ConstructedEmpty) {
    const BloomProfileList list;
    EXPECT_EQ(list.revision, 1);
    EXPECT_EQ(list.name, "bloom");
    EXPECT_EQ(list.group_name, "film");
    EXPECT_EQ(list.default_id, "");
    EXPECT_TRUE(list.profiles.empty());
    // Looking up an id in an empty list is an ordinary failure with code 602, not an exception.
    EXPECT_EQ(list.find("anything").error().value(), 602);
}

TEST(ProfileList, MinimalFileLoadsWithNoPresets) {
    BloomProfileList list;
    // A default_id that names no listed preset is accepted and stored as it is. Whoever uses it
    // has to be ready for find to fail.
    const Error error = load_text(list, list_document("", "not_listed"));
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ(list.name, "bloom presets");
    EXPECT_EQ(list.revision, 2);
    EXPECT_EQ(list.default_id, "not_listed");
    EXPECT_TRUE(list.profiles.empty());
}

TEST(ProfileList, FindsItemsByIdAndTheLaterOfTwoSameIds) {
    std::string strong = replace_once(bloom_object(), "\"value\": 60.0", "\"value\": 95.0");
    // The second and third profiles come without a version, because the archive already knows the
    // one for Bloom from the first item.
    strong = replace_once(strong, "\"cereal_class_version\": 2,", "");
    BloomProfileList list;
    const Error error = load_text(list, list_document(item("Soft", "soft", bloom_object(), true) +
                                                      "," + item("Strong", "soft", strong, false) +
                                                      "," + item("Unnamed", "", strong, false)));
    ASSERT_FALSE(error) << error.message();
    // All three items stay in the vector although two share the id "soft". The duplicate is
    // settled in the index alone, where the later one wins: the value found below is 95 and not
    // 60.
    ASSERT_EQ(list.profiles.size(), 3u);
    const auto found = list.find("soft");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "Strong");
    EXPECT_EQ(found->profile.impact.value, 95.0f);
    // Ranges are stored without their remap ends, so 1.1 has to come from the record's own
    // defaults and survive the load.
    EXPECT_EQ(found->profile.bloom.brightness_amplify.remap_max, 1.1f);
    EXPECT_EQ(list.find("").value().name, "Unnamed");
    const auto missing = list.find("nothing");
    EXPECT_EQ(missing.error().value(), 602);
    EXPECT_EQ(missing.error().message(), "Unknown error");  // empty message, category text
}

// One broken document and the exact message it must give. The name becomes part of the test's
// name, so it may hold just letters, digits and underscores, and no two rows may share one.
struct MalformedList {
    const char* name;
    std::string document;
    const char* message;
};

class MalformedListFile : public ::testing::TestWithParam<MalformedList> {};

TEST_P(MalformedListFile, FailsWithTheArchiveMessageAndFindsNothing) {
    BloomProfileList list;
    const Error error = load_text(list, GetParam().document);
    EXPECT_EQ(error.value(), 400);
    EXPECT_EQ(error.message(), GetParam().message);
    // The index must stay empty after a failure, so find cannot hand out a preset from a half-read
    // file.
    EXPECT_TRUE(list.id_index.empty());
}

// Built during static initialisation, which means that the bloom fixture is read before the first
// test runs.
const std::string good_item = item("Soft", "soft", bloom_object(), true);

// Messages come from two places: cereal reports a missing key, and a wrong type trips a rapidjson
// assertion that arrives as an exception. The assertion texts quote rapidjson's own expressions,
// so a library update can change them. Version -1 fails because versions are unsigned, and
// revision 1.5 because an integer is wanted. Text that does not parse leaves a null document,
// hence the IsObject message for not_json and empty_file. In empty_range the search text spans two
// fixture lines, so it depends on the fixture's indentation.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedListFile,
    ::testing::Values(
        MalformedList{"no_group_member", R"({"bloom": {}})",
                      "JSON Parsing failed - provided NVP (film) not found"},
        MalformedList{"no_list_version",
                      replace_once(list_document(""), R"("cereal_class_version": 1,)", ""),
                      "JSON Parsing failed - provided NVP (cereal_class_version) not found"},
        MalformedList{"negative_list_version",
                      replace_once(list_document(""), R"("cereal_class_version": 1,)",
                                   R"("cereal_class_version": -1,)"),
                      "rapidjson internal assertion failure: data_.f.flags & kUintFlag"},
        MalformedList{"fractional_revision",
                      replace_once(list_document(""), R"("revision": 2)", R"("revision": 1.5)"),
                      "rapidjson internal assertion failure: data_.f.flags & kIntFlag"},
        MalformedList{"numeric_name", replace_once(list_document(""), R"("bloom presets")", "5"),
                      "rapidjson internal assertion failure: IsString()"},
        MalformedList{"profiles_not_an_array",
                      replace_once(list_document(""), R"("profiles": [])", R"("profiles": {})"),
                      "rapidjson internal assertion failure: IsArray()"},
        MalformedList{"not_json", "this is not a preset list",
                      "rapidjson internal assertion failure: IsObject()"},
        MalformedList{"empty_file", "", "rapidjson internal assertion failure: IsObject()"},
        MalformedList{"first_item_without_version",
                      list_document(item("Soft", "soft", bloom_object(), false)),
                      "JSON Parsing failed - provided NVP (cereal_class_version) not found"},
        MalformedList{
            "first_profile_without_version",
            list_document(item("Soft", "soft",
                               replace_once(bloom_object(), "\"cereal_class_version\": 2,", ""),
                               true)),
            "JSON Parsing failed - provided NVP (cereal_class_version) not found"},
        MalformedList{"empty_range",
                      list_document(item("Flat", "flat",
                                         replace_once(bloom_object(),
                                                      "\"upper_value\": 80.0,\n                "
                                                      "\"min\": 0.0",
                                                      "\"upper_value\": 80.0,\n                "
                                                      "\"min\": 100.0"),
                                         true)),
                      "JSON setting has an empty range: min equals max"}),
    [](const ::testing::TestParamInfo<MalformedList>& info) { return info.param.name; });

// Far deeper than any preset list: a tampered file must fail as a malformed one does, not
// exhaust the stack.
constexpr std::size_t tampered_depth = 100000;

TEST(ProfileList, NestingDeeperThanAnyListFailsAsAMalformedFile) {
    const std::string open_arrays(tampered_depth, '[');
    const std::string closed_arrays = open_arrays + std::string(tampered_depth, ']');
    std::string open_objects;
    for (std::size_t i = 0; i < tampered_depth; ++i) {
        open_objects += R"({"a":)";
    }
    // The first two never close what they open, while the others are balanced, so there it is
    // depth and not syntax that is tested. The last two bury the nesting under the group and
    // inside a preset's profile, where the outer structure still looks like a list.
    const std::string documents[] = {
        open_arrays,
        open_objects,
        closed_arrays,
        R"({"film": )" + closed_arrays + "}",
        list_document(item("Deep", "deep", closed_arrays, true)),
    };
    // On a small stack, a parser that recursed once per level would run out long before depth
    // 100000, instead of passing by luck on a roomy main stack.
    talvoren::test::run_on_small_stack([&] {
        for (const std::string& document : documents) {
            BloomProfileList list;
            const Error error = load_text(list, document);
            // The excerpt of 40 characters keeps a failure report from printing a hundred thousand
            // brackets.
            EXPECT_EQ(error.value(), 400) << document.substr(0, 40);
            EXPECT_FALSE(error.message().empty());
            EXPECT_TRUE(list.id_index.empty());
        }
        // An unfinished document reads as one that is no JSON at all.
        BloomProfileList list;
        EXPECT_EQ(load_text(list, open_arrays).message(),
                  "rapidjson internal assertion failure: IsObject()");
    });
}

TEST(ProfileList, FailureInsideProfilesKeepsTheItemsReadSoFar) {
    BloomProfileList list;
    // No version is given because the good item before it supplies the one for both types. The
    // profile then fails at mask_view, the first key it lacks after enabled.
    const std::string broken = item("Broken", "broken", R"({"enabled": false})", false);
    const Error error = load_text(list, list_document(good_item + "," + broken));
    EXPECT_EQ(error.message(), "JSON Parsing failed - provided NVP (mask_view) not found");
    EXPECT_EQ(list.name, "bloom presets");
    // The vector is sized from the array before its elements are read, and an item's name and id
    // come before its profile. That is why the broken item is there with its id.
    ASSERT_EQ(list.profiles.size(), 2u);
    EXPECT_EQ(list.profiles[0].id, "soft");
    EXPECT_EQ(list.profiles[1].id, "broken");
    // The item with this id was read in full, yet it cannot be found: the index is not filled when
    // loading fails partway. Code must check the returned error and not judge by whether profiles
    // is empty.
    EXPECT_FALSE(list.find("soft"));
}

TEST(ProfileList, MissingGroupKeepsTheConstructorNames) {
    BloomProfileList list;
    // The load stops at the missing "film" key, before any field is touched, so the list keeps
    // what its constructor set.
    EXPECT_TRUE(load_text(list, R"({"other": 1})"));
    EXPECT_EQ(list.name, "bloom");
    EXPECT_EQ(list.group_name, "film");
}

TEST(ProfileList, OutOfRangeValuesAreTakenAsTheyAre) {
    // Loading neither clamps nor rejects: 250 goes in and 250 comes out. Code that uses a loaded
    // setting cannot count on the value lying between min and max.
    const std::string wild = replace_once(bloom_object(), "\"value\": 60.0", "\"value\": 250.0");
    BloomProfileList list;
    ASSERT_FALSE(load_text(list, list_document(item("Wild", "wild", wild, true))));
    EXPECT_EQ(list.find("wild")->profile.impact.value, 250.0f);
}

// Halation's "smoothness" depends on the version read from the first profile of the file.
std::string halation_object(const std::string& version, bool with_smoothness) {
    std::string text = read_fixture("records/halation.json");
    const auto start = text.find('{', text.find("\"halation_options\""));
    // Cuts out the inner object in the same way as bloom_object, again skipping the document's
    // last brace.
    text = text.substr(start, text.rfind('}', text.size() - 2) - start + 1);
    text =
        replace_once(text, "\"cereal_class_version\": 3", "\"cereal_class_version\": " + version);
    if (!with_smoothness) {
        // The comma before the key is removed with it, which keeps the object valid JSON. The text
        // must match the fixture down to its indentation, or replace_once throws.
        text = replace_once(text,
                            ",\n        \"smoothness\": {\n            \"value\": 0.0,\n"
                            "            \"min\": 0.0,\n            \"max\": 100.0\n        }",
                            "");
    }
    return text;
}

TEST(ProfileList, FirstProfileVersionGovernsTheWholeFile) {
    // Gives the item version to the first item alone. Both profiles still contain a version of
    // their own, but the one in the second is never consulted.
    const auto load = [](const std::string& first, const std::string& second,
                         HalationProfileList& list) {
        std::istringstream in(
            list_document(item("A", "a", first, true) + "," + item("B", "b", second, false)));
        return load_profile_list(list, in);
    };
    HalationProfileList old_list;
    // The first profile says version 1, so smoothness is not looked for anywhere in the file. The
    // second one claims version 3 without having the key, and still loads with the default
    // smoothness.
    const Error old_error =
        load(halation_object("1", false), halation_object("3", false), old_list);
    ASSERT_FALSE(old_error) << old_error.message();
    EXPECT_EQ(old_list.find("b")->profile.smoothness, Halation{}.smoothness);

    HalationProfileList new_list;
    // Here the first profile sets version 2, which requires smoothness. The second lacks it, and
    // its own claim to be version 1 does not help, so the whole load fails.
    EXPECT_EQ(load(halation_object("2", true), halation_object("1", false), new_list).message(),
              "JSON Parsing failed - provided NVP (smoothness) not found");
}

// The list type decides the directory and the kind decides the file name. Positions 0 to 2 in this
// vector are not the numbers used for lookup, which are -1, 0 and 1 in the tests below.
TEST(ProfileRepository, ListPathsFollowTheKinds) {
    const auto& kinds = profile_kinds();
    ASSERT_EQ(kinds.size(), 3u);
    EXPECT_EQ(profile_list_path<BloomProfileList>("/b", kinds[0]),
              "/b/Contents/Resources/profiles/bloom/index_film.json");
    EXPECT_EQ(profile_list_path<BloomProfileList>("/b", kinds[1]),
              "/b/Contents/Resources/profiles/bloom/index_cinematic_film.json");
    EXPECT_EQ(profile_list_path<FilmDamageProfileList>("/b", kinds[2]),
              "/b/Contents/Resources/profiles/damage/index_photo_dirt.json");
    EXPECT_EQ(profile_list_path<FilmBreathProfileList>("/b", kinds[0]),
              "/b/Contents/Resources/profiles/film_breath/index_film.json");
}

TEST(ProfileRepository, OnlyThePlainListFallsBackForEveryKind) {
    const ProfileRepository<Bloom> repository =
        load_profile_repository<Bloom>(bundle("plain_only"));
    ASSERT_EQ(repository.size(), 1u);
    // The plain list is stored once, under key -1. Lookups for 0 and 1 are answered from that
    // entry when they are made; nothing is copied into the repository for them.
    ASSERT_EQ(repository.count(-1), 1u);
    for (std::int32_t kind : {-1, 0, 1}) {
        const auto list = find_profile_repository<Bloom>(repository, kind);
        ASSERT_TRUE(list) << kind;
        EXPECT_EQ(list->default_id, "warm");
        EXPECT_EQ(list->revision, 3);
    }
    const auto list = find_profile_repository<Bloom>(repository, 0);
    const auto cool = list->find("cool");
    ASSERT_TRUE(cool);
    EXPECT_EQ(cool->profile.basic_size, 720.0f);
    EXPECT_EQ(cool->profile.bloom.inverse_mask.edge_radius, 16.0f);
    EXPECT_EQ(list->find("warm")->profile.bloom.thresholds.upper_value, 90.0f);
}

// Missing files are not an error while loading; they just leave no entry. The failure shows up at
// lookup, with code 602 and a message naming the group, which is "film" for Bloom and "dirt" for
// FilmDamage.
TEST(ProfileRepository, NoFilesGiveAnEmptyRepository) {
    const auto repository = load_profile_repository<Bloom>(bundle("missing"));
    EXPECT_TRUE(repository.empty());
    const auto list = find_profile_repository<Bloom>(repository, -1);
    EXPECT_EQ(list.error().value(), 602);
    EXPECT_EQ(list.error().message(), "Could not find profile repository: film");
    // The repository is a temporary that lives until the end of this full expression, long enough
    // for the message to be compared.
    EXPECT_EQ(find_profile_repository<FilmDamage>(
                  load_profile_repository<FilmDamage>(bundle("missing")), 1)
                  .error()
                  .message(),
              "Could not find profile repository: dirt");
}

// Fallback runs in one direction, from a kind to the plain list. With key 0 alone present, a
// lookup for -1 fails, and so does one for 1, because the plain list it would fall back to is not
// there.
TEST(ProfileRepository, AKindListDoesNotStandInForThePlainOne) {
    const auto repository = load_profile_repository<Bloom>(bundle("cinematic_only"));
    ASSERT_EQ(repository.size(), 1u);
    EXPECT_TRUE(find_profile_repository<Bloom>(repository, 0));
    EXPECT_EQ(find_profile_repository<Bloom>(repository, 0)->name, "bloom cinematic");
    EXPECT_EQ(find_profile_repository<Bloom>(repository, -1).error().value(), 602);
    EXPECT_EQ(find_profile_repository<Bloom>(repository, 1).error().value(), 602);
}

// A file that exists but cannot be read still gets its entry, unlike a missing one. The lookup
// therefore succeeds and yields a list with the constructor's name and no presets, so finding a
// list does not promise that it holds anything.
TEST(ProfileRepository, AnUnreadableFileIsKeptAsAnEmptyList) {
    const auto repository = load_profile_repository<Bloom>(bundle("unreadable"));
    ASSERT_EQ(repository.count(-1), 1u);
    const auto list = find_profile_repository<Bloom>(repository, -1);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->name, "bloom");
    EXPECT_TRUE(list->profiles.empty());
    EXPECT_FALSE(list->find(""));
}

TEST(ProfileRepository, TheProcessWideOneIsBuiltOnce) {
    const auto& first = profile_repository<Bloom>();
    // Equal addresses show that both calls return the same object and not two equal ones.
    EXPECT_EQ(&first, &profile_repository<Bloom>());
    // The checks below depend on what the build put into its own bundle, so they are skipped when
    // the configured root is elsewhere. The address check above has already run by then.
    if (std::string(TALVOREN_BUNDLE_ROOT) != TALVOREN_BUILD_BUNDLE_DIR) {
        GTEST_SKIP() << "the plug-in is built for a bundle outside the build tree";
    }
    EXPECT_TRUE(find_profile_repository<Bloom>(-1));
    // The bundle is expected to hold no plain Halation list; shipping one means changing this
    // line.
    EXPECT_EQ(find_profile_repository<Halation>(-1).error().value(), 602);
}

// The presets the bundle ships, as the build installed them.
class ShippedBloomPresets : public ::testing::Test {
  protected:
    // The four range ends must equal the factory ones exactly, since the same number on another
    // scale would stand for a different strength. The value itself may sit on either end: 0 and
    // 100 both pass on a scale from 0 to 100.
    static void expect_in_range(const RangedValue& setting, const RangedValue& factory,
                                const std::string& where) {
        EXPECT_EQ(setting.min, factory.min) << where;
        EXPECT_EQ(setting.max, factory.max) << where;
        EXPECT_EQ(setting.remap_min, factory.remap_min) << where;
        EXPECT_EQ(setting.remap_max, factory.remap_max) << where;
        EXPECT_GE(setting.value, setting.min) << where;
        EXPECT_LE(setting.value, setting.max) << where;
    }
};

TEST_F(ShippedBloomPresets, EveryListLoadsAndEveryValueLiesInItsRange) {
    const Bloom factory;
    for (const ProfileKind& kind : profile_kinds()) {
        const std::string path =
            profile_list_path<BloomProfileList>(TALVOREN_BUILD_BUNDLE_DIR, kind);
        std::ifstream in(path, std::ios::binary);
        // Separates a file that is not there from one that is there but malformed, which the check
        // on error reports.
        ASSERT_TRUE(in) << path;
        BloomProfileList list;
        const Error error = load_profile_list(list, in);
        ASSERT_FALSE(error) << path << ": " << error.message();
        ASSERT_GE(list.profiles.size(), 4u) << path;
        // The index has one entry per distinct id, so five presets with one repeated id would give
        // 4 against 5.
        EXPECT_EQ(list.id_index.size(), list.profiles.size()) << path << ": ids repeat";
        EXPECT_TRUE(list.find(list.default_id)) << path << ": default " << list.default_id;
        for (std::size_t i = 0; i < list.profiles.size(); ++i) {
            const auto& item = list.profiles[i];
            const Bloom& b = item.profile;
            const std::string where = path + " " + item.id;
            EXPECT_FALSE(item.id.empty() || item.name.empty()) << where;
            // A preset may change the look but not these two fields, which have to stay at their
            // factory values.
            EXPECT_EQ(b.available, factory.available) << where;
            EXPECT_EQ(b.basic_size, factory.basic_size) << where;
            expect_in_range(b.lights_mask_level, factory.lights_mask_level, where);
            expect_in_range(b.edges_mask.details_radius, factory.edges_mask.details_radius, where);
            expect_in_range(b.bloom.diffusion_amount, factory.bloom.diffusion_amount, where);
            expect_in_range(b.bloom.brightness_amplify, factory.bloom.brightness_amplify, where);
            expect_in_range(b.falloff, factory.falloff, where);
            expect_in_range(b.saturation, factory.saturation, where);
            expect_in_range(b.impact, factory.impact, where);
            // The thresholds keep their setting in upper_value and not in value, so they are
            // compared by hand instead of through expect_in_range.
            EXPECT_EQ(b.bloom.thresholds.min, factory.bloom.thresholds.min) << where;
            EXPECT_EQ(b.bloom.thresholds.max, factory.bloom.thresholds.max) << where;
            EXPECT_GE(b.bloom.thresholds.upper_value, b.bloom.thresholds.min) << where;
            EXPECT_LE(b.bloom.thresholds.upper_value, b.bloom.thresholds.max) << where;
            // Compares each preset with those before it, so every pair is tested once: four
            // presets make six comparisons. Two presets under different names but with equal
            // settings fail here.
            for (std::size_t j = 0; j < i; ++j) {
                EXPECT_FALSE(list.profiles[j].profile == b) << where << " repeats a look";
            }
        }
    }
}

TEST_F(ShippedBloomPresets, TheBuildBundleRepositoryHasEveryKind) {
    const auto repository = load_profile_repository<Bloom>(TALVOREN_BUILD_BUNDLE_DIR);
    // Three entries mean that each kind has a file of its own in the build bundle, so no lookup
    // there has to fall back to the plain list.
    EXPECT_EQ(repository.size(), 3u);
    const auto plain = find_profile_repository<Bloom>(repository, -1);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->find(plain->default_id));
}

}  // namespace
}  // namespace talvoren::states
