/*
 * Exercises FilmDamage: its defaults, its list of PatchState entries, copying, concurrent use and
 * the loading of presets. The list is edited by taking a copy with get_damage_types, changing an
 * entry and handing it back to set_damage_type, which matches on id. The JSON tests build
 * documents with preset and entry and load them over a default record. Loaded entries are laid
 * over the default list by position, so whatever the document leaves out comes from the default at
 * the same index.
 */
#include "states/film_damage.h"

#include <gtest/gtest.h>

#include <thread>

#include "json_test_util.h"

namespace talvoren::states {
namespace {

using cereal::make_nvp;

TEST(FilmDamageRecord, DefaultsListTheCatalogueTypes) {
    const FilmDamage damage;
    EXPECT_TRUE(damage.available);
    EXPECT_FALSE(damage.enabled);
    EXPECT_EQ(damage.period, 1);
    EXPECT_EQ(damage.length, 120);
    EXPECT_TRUE(damage.period_jitter);
    EXPECT_TRUE(damage.amount_jitter);
    EXPECT_FALSE(damage.freeze);
    EXPECT_EQ(damage.opacity, (RangedValue{100, 0, 100, 0, 1}));
    EXPECT_EQ(damage.chromaticity, (RangedValue{100, 0, 100, 0, 1}));
    // The default 0 lies midway between -50 and 50, just as 1.0 lies midway between 0.5 and 1.5.
    EXPECT_EQ(damage.total_amount, (RangedValue{0, -50, 50, 0.5f, 1.5f}));

    const std::vector<PatchState> types = damage.get_damage_types();
    // Has to stop the test on a mismatch, because the loop below indexes the three-element arrays
    // by the size of the list.
    ASSERT_EQ(types.size(), 3u);
    const char* const names[] = {"Dust", "Hairs", "Scratches"};
    const char* const ids[] = {"dust", "hairs", "scratches"};
    for (std::size_t i = 0; i < types.size(); ++i) {
        EXPECT_EQ(types[i].name, names[i]);
        EXPECT_EQ(types[i].id, ids[i]);
        EXPECT_TRUE(types[i].enabled);
        EXPECT_EQ(types[i].amount_factor, 1.0f);
        EXPECT_EQ(types[i].reference_size, 3840u);
        EXPECT_EQ(types[i].negative_balance, (RangedValue{0, 0, 100, 0, 1}));
        EXPECT_EQ(types[i].opacity, (RangedValue{100, 0, 100, 0, 1}));
        EXPECT_EQ(types[i].chromaticity, (RangedValue{100, 0, 100, 0, 1}));
    }
    // Dust and hairs share these defaults. Scratches, checked after the loop, has its own flags,
    // amount, size balance and scale; the list loading tests rely on that difference to tell which
    // default an entry was laid over.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(types[i].variation_flags, (PatchState::VariationFlags{true, true, true, true}));
        EXPECT_EQ(types[i].amount, (RangedValue{4, 0, 128, 0, 128}));
        EXPECT_EQ(types[i].size_balance, (RangedValue{50, 0, 100, 0, 1}));
        EXPECT_EQ(types[i].scale, (RangedValue{50, 0, 100, 0, 2}));
    }
    EXPECT_EQ(types[2].variation_flags, (PatchState::VariationFlags{true, true, false, false}));
    EXPECT_EQ(types[2].amount, (RangedValue{2, 0, 128, 0, 128}));
    EXPECT_EQ(types[2].size_balance, (RangedValue{25, 0, 100, 0, 1}));
    EXPECT_EQ(types[2].scale, (RangedValue{20, 0, 100, 0, 1}));
}

// An entry with a known id is overwritten in place, so the order and its neighbours stay as they
// were; an unknown id goes to the end.
TEST(FilmDamageRecord, SetDamageTypeReplacesTheSameIdOrAppends) {
    FilmDamage damage;
    PatchState hairs = damage.get_damage_types()[1];
    hairs.amount.value = 77;
    damage.set_damage_type(hairs);
    std::vector<PatchState> types = damage.get_damage_types();
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0].amount.value, 4.0f);
    EXPECT_EQ(types[1].amount.value, 77.0f);
    EXPECT_EQ(types[2].amount.value, 2.0f);

    // This entry is still dust in everything but its id, name included. That it is appended shows
    // that the id alone decides between replacing and adding.
    PatchState lint = types[0];
    lint.id = "lint";
    damage.set_damage_type(lint);
    types = damage.get_damage_types();
    ASSERT_EQ(types.size(), 4u);
    EXPECT_EQ(types[3].id, "lint");
}

// Changing or emptying the returned vector must not reach the record; an edit takes effect only
// through set_damage_type.
TEST(FilmDamageRecord, DamageTypesAreHandedOutAsACopy) {
    FilmDamage damage;
    std::vector<PatchState> types = damage.get_damage_types();
    types[0].enabled = false;
    types.clear();
    EXPECT_TRUE(damage.get_damage_types()[0].enabled);
}

// A copy owns its list: raising the scale of dust to 90 in the copy leaves 50 in the source, while
// plain fields such as period are carried over.
TEST(FilmDamageRecord, CopiesAreIndependentAndSelfAssignmentIsHarmless) {
    FilmDamage source;
    source.period = 4;
    FilmDamage copy = source;
    PatchState dust = copy.get_damage_types()[0];
    dust.scale.value = 90;
    copy.set_damage_type(dust);
    EXPECT_EQ(source.get_damage_types()[0].scale.value, 50.0f);
    EXPECT_EQ(copy.period, 4);
    // The reference makes this a self-assignment without the literal form that compilers warn
    // about. An assignment that emptied the target before reading the source would lose the three
    // types here.
    FilmDamage& alias = source;
    source = alias;
    EXPECT_EQ(source.get_damage_types().size(), 3u);
    EXPECT_EQ(source.period, 4);
}

// One thread keeps replacing dust while the other copies the whole record. Since dust already
// exists, a replacement never changes the length, so each copy must hold exactly three types
// whichever moment it catches.
TEST(FilmDamageRecord, ConcurrentWritersAndCopiesKeepTheListWhole) {
    FilmDamage damage;
    std::thread writer([&] {
        PatchState dust = damage.get_damage_types()[0];
        for (int i = 0; i < 2000; ++i) {
            // The remainder keeps the amount within the slider's 0 to 128 range; i = 130, for
            // example, writes 2.
            dust.amount.value = static_cast<float>(i % 128);
            damage.set_damage_type(dust);
        }
    });
    for (int i = 0; i < 2000; ++i) {
        const FilmDamage copy = damage;
        ASSERT_EQ(copy.get_damage_types().size(), 3u);
    }
    // The writer uses damage through a reference, so it has to finish before damage goes out of
    // scope.
    writer.join();
}

// A preset object; `extra` is spliced in before the damage types.
std::string preset(const std::string& version, const std::string& extra,
                   const std::string& damage_types) {
    // The key damage_types follows extra directly, so a non-empty extra must end with a comma. The
    // order of the keys is free, because cereal searches by name when the next key isn't the one
    // it wants.
    return R"({"d": {"cereal_class_version": )" + version + R"(, "enabled": true,
        "opacity": {"value": 90, "min": 0, "max": 100},
        "chromaticity": {"value": 80, "min": 0, "max": 100},
        "total_amount": {"value": 10, "min": -50, "max": 50},
        "period": 2, "length": 60, )" +
           extra + R"("damage_types": [)" + damage_types + "]}}";
}

// Pass first = true for the first entry of a document only: cereal reads a type's version at its
// first occurrence and reuses it for the later ones. The entry leaves out variation_flags and the
// remap ranges, so after a load these show which default lay underneath.
std::string entry(const std::string& id, float amount, bool first = false) {
    // Without the std::string the plus would join two character pointers, which doesn't compile.
    return std::string("{") + (first ? R"("cereal_class_version": 2, )" : "") +
           R"("enabled": false, "id": ")" + id + R"(", "name": ")" + id + R"(",
           "amount": {"value": )" +
           std::to_string(amount) + R"(, "min": 0, "max": 128},
           "opacity": {"value": 100, "min": 0, "max": 100},
           "scale": {"value": 10, "min": 0, "max": 100},
           "size_balance": {"value": 50, "min": 0, "max": 100},
           "negative_balance": {"value": 0, "min": 0, "max": 100},
           "chromaticity": {"value": 100, "min": 0, "max": 100}})";
}

TEST(FilmDamageRecord, VersionOneDocumentKeepsJitterAndFreezeDefaults) {
    FilmDamage loaded;
    // Both values are the opposite of the defaults. A version 1 document may omit these keys, and
    // the record then keeps what it held before the load instead of returning to its defaults.
    loaded.amount_jitter = false;
    loaded.freeze = true;
    const Error error = test::read_json(
        preset("1", R"("period_jitter": true, )", entry("dust", 3, true)), make_nvp("d", loaded));
    ASSERT_FALSE(error) << error.message();
    EXPECT_FALSE(loaded.amount_jitter);
    EXPECT_TRUE(loaded.freeze);
    EXPECT_EQ(loaded.period, 2);
    EXPECT_EQ(loaded.length, 60);
}

// Two entries replace a list of three, so the result has two. The entry called scratches comes
// first and therefore lies over the dust default: it gets four true flags and a scale remap_max of
// 2, where the scratches default has two false flags and 1.
TEST(FilmDamageRecord, ShortListKeepsTheCatalogueFlagsByPosition) {
    FilmDamage loaded;
    const Error error = test::read_json(
        preset("3", R"("amount_jitter": false, "freeze": true, "period_jitter": true, )",
               entry("scratches", 9, true) + "," + entry("other", 8)),
        make_nvp("d", loaded));
    ASSERT_FALSE(error) << error.message();
    const std::vector<PatchState> types = loaded.get_damage_types();
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].id, "scratches");
    EXPECT_EQ(types[0].amount, (RangedValue{9, 0, 128, 0, 128}));
    EXPECT_EQ(types[0].variation_flags, (PatchState::VariationFlags{true, true, true, true}));
    EXPECT_EQ(types[1].id, "other");
    EXPECT_EQ(types[0].scale.remap_max, 2.0f);
    EXPECT_FALSE(loaded.amount_jitter);
    EXPECT_TRUE(loaded.freeze);
}

TEST(FilmDamageRecord, LongListAddsDefaultEntries) {
    FilmDamage loaded;
    const Error error = test::read_json(
        preset(
            "3", R"("amount_jitter": true, "freeze": false, "period_jitter": true, )",
            entry("a", 1, true) + "," + entry("b", 2) + "," + entry("c", 3) + "," + entry("d", 4)),
        make_nvp("d", loaded));
    ASSERT_FALSE(error) << error.message();
    const std::vector<PatchState> types = loaded.get_damage_types();
    ASSERT_EQ(types.size(), 4u);
    // Entry "c" sits at index 2 and takes the flags and remap range of the scratches default,
    // although its id is different.
    EXPECT_EQ(types[2].variation_flags, (PatchState::VariationFlags{true, true, false, false}));
    EXPECT_EQ(types[2].scale.remap_max, 1.0f);
    // Index 3 lies beyond the three defaults, so the entry starts from values with four true flags
    // and a remap_max of 2. Its amount still comes from the document.
    EXPECT_EQ(types[3].variation_flags, (PatchState::VariationFlags{true, true, true, true}));
    EXPECT_EQ(types[3].scale.remap_max, 2.0f);
    EXPECT_EQ(types[3].amount.value, 4.0f);
}

// Loading keeps duplicate ids as they are. set_damage_type then stops at the first match, so the
// amounts 1 and 2 become 100 and 2.
TEST(FilmDamageRecord, OnlyTheFirstOfTwoSameIdEntriesIsReplaced) {
    FilmDamage loaded;
    ASSERT_FALSE(test::read_json(preset("3", R"("amount_jitter": true, "freeze": false, )",
                                        entry("dust", 1, true) + "," + entry("dust", 2)),
                                 make_nvp("d", loaded)));
    PatchState dust = loaded.get_damage_types()[0];
    dust.amount.value = 100;
    loaded.set_damage_type(dust);
    const std::vector<PatchState> types = loaded.get_damage_types();
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].amount.value, 100.0f);
    EXPECT_EQ(types[1].amount.value, 2.0f);
}

TEST(FilmDamageRecord, MissingPeriodJitterReadsAsFalse) {
    FilmDamage loaded;
    const Error error = test::read_json(
        preset("3", R"("amount_jitter": true, "freeze": false, )", entry("dust", 1, true)),
        make_nvp("d", loaded));
    ASSERT_FALSE(error) << error.message();
    // The default is true, so the load itself must have written false. A missing period_jitter
    // thus neither fails, as a missing length does, nor keeps the earlier value, as older versions
    // do for freeze.
    EXPECT_FALSE(loaded.period_jitter);
}

TEST(FilmDamageRecord, MalformedPresetsFail) {
    struct Case {
        std::string document;
        const char* message;
    };
    // In order: a number where a bool belongs, a version 3 preset without amount_jitter, one
    // without length, and an entry without name. cereal turns a failed RapidJSON assertion into an
    // exception, so the wrong type also ends up as an Error message.
    const Case cases[] = {
        {preset("3", R"("amount_jitter": true, "freeze": false, "period_jitter": 1, )",
                entry("dust", 1, true)),
         "rapidjson internal assertion failure: IsBool()"},
        {preset("3", R"("freeze": false, )", entry("dust", 1, true)),
         "JSON Parsing failed - provided NVP (amount_jitter) not found"},
        {test::replace_once(
             preset("3", R"("amount_jitter": true, "freeze": false, )", entry("dust", 1, true)),
             R"("length": 60, )", ""),
         "JSON Parsing failed - provided NVP (length) not found"},
        {test::replace_once(
             preset("3", R"("amount_jitter": true, "freeze": false, )", entry("dust", 1, true)),
             R"("name": "dust",)", ""),
         "JSON Parsing failed - provided NVP (name) not found"},
    };
    for (const Case& c : cases) {
        // Each case gets a new record, so that fields read before a failure can't influence the
        // next one.
        FilmDamage loaded;
        EXPECT_EQ(test::read_json(c.document, make_nvp("d", loaded)).message(), c.message)
            << c.document;
    }
}

}  // namespace
}  // namespace talvoren::states
