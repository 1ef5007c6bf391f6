#include "src/film/profile_info.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace talvoren::platform::film {
namespace {

using nlohmann::json;

json required() {
    return {{"id", "kodak"}, {"author", "a"},     {"caption", "c"},  {"maintainer", "m"},
            {"revision", 3}, {"url", "http://u"}, {"file_size", 10}, {"datetime", 7}};
}

struct ReadCase {
    const char* name;
    json document;
    bool reads;
    // Checked when the document reads.
    void (*check)(const ProfileInfo&);
};

json with(json document, const char* key, json value) {
    document[key] = std::move(value);
    return document;
}

json without(json document, const char* key) {
    document.erase(key);
    return document;
}

class FilmRecordReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(FilmRecordReading, FollowsTheKeysRules) {
    if (!GetParam().reads) {
        EXPECT_THROW(ProfileInfo{GetParam().document}, json::exception);
        return;
    }
    const ProfileInfo info(GetParam().document);
    GetParam().check(info);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilmRecordReading,
    ::testing::Values(
        ReadCase{"RequiredOnlyGivesDefaults", required(), true,
                 [](const ProfileInfo& info) {
                     EXPECT_EQ(info.id, "kodak");
                     EXPECT_EQ(info.revision, 3);
                     EXPECT_EQ(info.file_size, 10u);
                     EXPECT_EQ(info.datetime, 7);
                     EXPECT_EQ(info.local_path, "");
                     EXPECT_EQ(info.expand_mode, -1);
                     EXPECT_EQ(info.expand_impact, 0.0f);
                     EXPECT_EQ(info.updated_at, 0);
                     EXPECT_FALSE(info.is_published);
                     EXPECT_TRUE(info.is_photo_enabled);
                     EXPECT_TRUE(info.is_video_enabled);
                     EXPECT_EQ(info.exports, Exports{});
                 }},
        ReadCase{"NoDatetimeFails", without(required(), "datetime"), false, nullptr},
        ReadCase{"NoIdFails", without(required(), "id"), false, nullptr},
        ReadCase{"NoFileSizeFails", without(required(), "file_size"), false, nullptr},
        ReadCase{"RevisionAsFloatReads", with(required(), "revision", 3.0), true,
                 [](const ProfileInfo& info) { EXPECT_EQ(info.revision, 3); }},
        ReadCase{"RevisionAsNegativeFloatTruncates", with(required(), "revision", -3.7), true,
                 [](const ProfileInfo& info) { EXPECT_EQ(info.revision, -3); }},
        ReadCase{"RevisionBeyondItsTypeFails", with(required(), "revision", 3e9), false, nullptr},
        ReadCase{"FileSizeNegativeFails", with(required(), "file_size", -2.0), false, nullptr},
        ReadCase{"ExpandImpactBeyondFloatFails", with(required(), "expand_impact", 1e300), false,
                 nullptr},
        ReadCase{"CaptionAsNumberFails", with(required(), "caption", 5), false, nullptr},
        ReadCase{"FlagAsStringFails", with(required(), "is_published", "yes"), false, nullptr},
        ReadCase{"ExportsRead", with(required(), "exports", {{"count", 4}, {"files", 2}}), true,
                 [](const ProfileInfo& info) {
                     EXPECT_EQ(info.exports, (Exports{4, 2}));
                 }},
        ReadCase{"ExportsWithoutFilesFails", with(required(), "exports", {{"count", 4}}), false,
                 nullptr},
        ReadCase{"ExportsWithoutCountFails", with(required(), "exports", {{"files", 4}}), false,
                 nullptr},
        ReadCase{"UnknownKeysIgnored", with(required(), "colour", "x"), true,
                 [](const ProfileInfo& info) { EXPECT_EQ(info.caption, "c"); }},
        ReadCase{"NotAnObjectFails", json::array({1}), false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

ProfileInfo full_record() {
    ProfileInfo info;
    info.id = "film/ü";
    info.url = "https://example.invalid/p.mlut";
    info.file_size = 5000000000ull;
    info.revision = 300;
    info.updated_at = -5;
    info.local_path = "/LUTs/film/p.mlut";
    info.caption = "Caption";
    info.description = "d";
    info.author = "a";
    info.maintainer = "m";
    info.tags = "t1,t2";
    info.is_published = true;
    info.is_photo_enabled = false;
    info.download_count = 4000000000u;
    info.datetime = 1700000000;
    info.ISO_index = 400;
    info.expand_mode = -1;
    info.expand_impact = 0.75f;
    info.color_type = -3;
    info.film_type = 2;
    info.exports = {7, 8};
    return info;
}

TEST(FilmRecord, RoundTripsThroughJsonAndMessagePack) {
    const ProfileInfo info = full_record();
    json document;
    info.to_json(document);
    EXPECT_EQ(document.size(), 22u);
    EXPECT_EQ(ProfileInfo(document), info);
    EXPECT_EQ(decode_record(encode_record(document)), document);
    const ProfileInfo copy = info;
    EXPECT_EQ(copy, info);
}

// A value's bytes inside the encoding: the key's fixstr, then the value.
bool contains(const std::vector<std::uint8_t>& bytes, const std::string& key,
              const std::vector<std::uint8_t>& value) {
    std::vector<std::uint8_t> wanted{static_cast<std::uint8_t>(0xa0 | key.size())};
    wanted.insert(wanted.end(), key.begin(), key.end());
    wanted.insert(wanted.end(), value.begin(), value.end());
    return std::search(bytes.begin(), bytes.end(), wanted.begin(), wanted.end()) != bytes.end();
}

TEST(FilmRecord, EncodesEachValueInItsSmallestForm) {
    json document;
    full_record().to_json(document);
    const std::vector<std::uint8_t> bytes = encode_record(document);
    // map 16 of 22 entries, and "ISO_index" first.
    const std::vector<std::uint8_t> head{0xde, 0x00, 0x16, 0xa9, 'I', 'S', 'O',
                                         '_',  'i',  'n',  'd',  'e', 'x'};
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    EXPECT_TRUE(contains(bytes, "expand_impact", {0xca, 0x3f, 0x40, 0x00, 0x00}));
    EXPECT_TRUE(contains(bytes, "revision", {0xcd, 0x01, 0x2c}));
    EXPECT_TRUE(contains(bytes, "expand_mode", {0xff}));
}

TEST(FilmRecord, DecodingIsStrict) {
    const std::vector<std::uint8_t> one{0x81, 0xa1, 'a', 0x01};
    EXPECT_EQ(decode_record(one), (json{{"a", 1}}));
    std::vector<std::uint8_t> trailing = one;
    trailing.push_back(0xc0);
    EXPECT_THROW(decode_record(trailing), json::parse_error);
    EXPECT_THROW(decode_record({0x81, 0xa1, 'a'}), json::parse_error);
    // A map key that is not a string.
    EXPECT_THROW(decode_record({0x81, 0x01, 0x01}), json::parse_error);
    // Any width of an integer, a float 64 for a float.
    EXPECT_EQ(decode_record({0x81, 0xa1, 'a', 0xd3, 0, 0, 0, 0, 0, 0, 0, 1}), (json{{"a", 1}}));
}

}  // namespace
}  // namespace talvoren::platform::film
