/*
 * Tests loading profiles through a cache: a .meta file with the attributes and a cache file for
 * each payload, named by a hash of the profile path. A load takes a usable cache and otherwise
 * parses the profile file and writes the cache anew. Many tests write a profile under one id, load
 * it, change or remove files, and load again; the id that comes back tells which source was used.
 * A cache that cannot be written must not fail the load.
 */
#include "src/profile_files/profile_loader.h"

#include <gtest/gtest.h>

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/scratch.h"
#include "tests/src/profile_files/profile_writer.h"

namespace talvoren::profiles {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

const Bytes key = {31, 41, 59, 26, 53, 58, 97, 93, 23, 84, 62, 64, 33, 83, 27, 95,
                   2,  88, 41, 97, 16, 93, 99, 37, 51, 5,  82, 9,  74, 94, 45, 92};
const Bytes lut = {'L', 'U', 'T', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
// FNV-1a of "a", a published test value of the hash.
const std::string hash_of_a = "12638187200555641996";

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

class ProfileLoader : public ::testing::Test {
  protected:
    void SetUp() override { fs::create_directory(cache); }

    // The payload is the same in each call and just the id changes, so the id shows which write a
    // loaded document comes from.
    std::string write_clut(const std::string& id) {
        const std::string packet = writer::write_clut_packet({{"nsid", id}}, lut, key);
        EXPECT_FALSE(writer::write_profile_file(clut_path, packet));
        return packet;
    }
    void write_mlut(const std::string& id, const std::vector<Bytes>& payloads) {
        EXPECT_FALSE(writer::write_profile_file(
            mlut_path,
            writer::write_mlut_packet({{"nsid", id}, {"nsexpandImpact", "0.25"}}, payloads, key)));
    }
    ClutDocument load_clut(bool refresh = false) {
        Expected<ClutDocument> document = load_clut_file(clut_path, key, cache, refresh);
        EXPECT_TRUE(document) << document.error().message();
        return document ? *document : ClutDocument{};
    }
    MlutDocument load_mlut() {
        Expected<MlutDocument> document = load_mlut_file(mlut_path, key, cache, false);
        EXPECT_TRUE(document) << document.error().message();
        return document ? *document : MlutDocument{};
    }
    // The path and cache folder are all the base name needs, so attributes and payload are left
    // empty.
    std::string clut_base() const { return clut_cache_file_base({clut_path, cache, {}, {}}); }
    std::string mlut_base() const { return mlut_cache_file_base({mlut_path, cache, {}, {}}); }
    std::string clut_id(const ClutDocument& document) const {
        const auto found = document.attributes.find(clut_attributes_prefix + "nsid");
        return found == document.attributes.end() ? "<absent>" : found->second.text();
    }
    std::vector<std::string> cache_entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(cache)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Non-ASCII names (UTF-8), used as given.
    test::TempFolder folder;
    // folder is declared above these because members are initialised in declaration order and each
    // path is built from it.
    const std::string cache = folder / "cach\u00e9";
    const std::string clut_path = folder / "cam\u00e9ra.clut";
    const std::string mlut_path = folder / "\u30d5ilm.mlut";
};

TEST_F(ProfileLoader, CacheBaseAddsOneSlash) {
    // A slash is added when the folder does not end in one. A backslash is not taken as a
    // separator, so a Windows folder that ends in one still gains a slash. The same path gives the
    // same hash for both kinds, and the prefix keeps them apart.
    EXPECT_EQ(clut_cache_file_base({"a", "/c/cache", {}, {}}), "/c/cache/clut_" + hash_of_a);
    EXPECT_EQ(clut_cache_file_base({"a", "/c/cache/", {}, {}}), "/c/cache/clut_" + hash_of_a);
    EXPECT_EQ(mlut_cache_file_base({"a", "C:\\cache\\", {}, {}}), "C:\\cache\\/mlut_" + hash_of_a);
}

TEST_F(ProfileLoader, CacheHitNeedsNoProfileFile) {
    write_clut("cam");
    const ClutDocument first = load_clut();
    EXPECT_EQ(first.payload, lut);
    EXPECT_EQ(cache_entries(),
              (std::vector<std::string>{fs::path(clut_base()).filename().string() + ".clut",
                                        fs::path(clut_base()).filename().string() + ".meta"}));
    // With the profile gone, a successful load can only have come from the cache.
    fs::remove(clut_path);
    const ClutDocument cached = load_clut();
    EXPECT_EQ(cached.payload, lut);
    EXPECT_EQ(clut_id(cached), "cam");
    EXPECT_EQ(cached.attributes.size(), first.attributes.size());
}

TEST_F(ProfileLoader, RefreshParsesAndRewritesWithoutDisturbingReaders) {
    write_clut("old");
    load_clut();
    // A reader holding the old ".meta" keeps it whole: the new one is renamed over it.
    const std::string held = folder / "held.meta";
    // The link refers to the same file as the cache name. A rewrite in place would change what it
    // reads, while a rename leaves the old file under it.
    fs::create_hard_link(clut_base() + ".meta", held);
    const std::string old_meta = read_file(held);
    write_clut("new");
    // Without refresh the cache wins even though the profile has changed since.
    EXPECT_EQ(clut_id(load_clut()), "old");
    EXPECT_EQ(clut_id(load_clut(true)), "new");
    EXPECT_EQ(read_file(held), old_meta);
    fs::remove(clut_path);
    EXPECT_EQ(clut_id(load_clut()), "new");
}

TEST_F(ProfileLoader, ReadersNeverSeeAHalfWrittenCache) {
    // 256 KiB give the reads a fair chance to overlap a write. Four threads rewrite and four read,
    // and a document with a different payload counts as wrong.
    Bytes large(256 << 10);
    for (std::size_t i = 0; i < large.size(); ++i) {
        large[i] = static_cast<std::uint8_t>(i * 131 + 7);
    }
    writer::write_profile_file(clut_path, writer::write_clut_packet({{"nsid", "cam"}}, large, key));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // Half the threads rewrite the cache while the others read it.
        threads.emplace_back([&, refresh = t % 2 == 0] {
            for (int i = 0; i < 10; ++i) {
                const Expected<ClutDocument> document =
                    load_clut_file(clut_path, key, cache, refresh);
                if (!document || document->payload != large) {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(cache_entries().size(), 2u);
}

TEST_F(ProfileLoader, MetaWithoutPayloadFileParsesAgain) {
    write_clut("old");
    load_clut();
    fs::remove(clut_base() + ".clut");
    write_clut("new");
    // The .meta alone is no hit: the new id proves a parse, and the payload file is written again.
    EXPECT_EQ(clut_id(load_clut()), "new");
    EXPECT_TRUE(fs::exists(clut_base() + ".clut"));
}

TEST_F(ProfileLoader, CorruptMetaIsParsedAfresh) {
    // The texts fail at different depths: no JSON, a wrong top-level type, an object in place of
    // the list, a number as value, no meta member, and a value that Exiv2 refuses. Each must lead
    // to a parse that also replaces the damaged file.
    for (const std::string meta :
         {"not json", "[]", R"({"meta":{}})", R"({"meta":[{"key":"k","value":3}]})",
          R"({"mota":[]})", R"({"meta":[{"key":"k","value":"type=bad"}]})"}) {
        write_clut("cam");
        load_clut();
        write_file(clut_base() + ".meta", meta);
        write_clut("again");
        EXPECT_EQ(clut_id(load_clut()), "again") << meta;
        EXPECT_NE(read_file(clut_base() + ".meta"), meta);
    }
}

TEST_F(ProfileLoader, MlutCountTwoWithOnlyFileZero) {
    write_mlut("film", {lut, Bytes{1, 2, 3}});
    load_mlut();
    fs::remove(mlut_base() + ".clut1");
    fs::remove(mlut_path);
    // The count of 2 in .meta stands, so the missing second file gives an empty payload in its
    // place and not a miss.
    const MlutDocument document = load_mlut();
    EXPECT_EQ(document.payloads, (std::vector<Bytes>{lut, Bytes{}}));
    // The cached number is a text value now, read all the same.
    EXPECT_FLOAT_EQ(document.get_expand_impact(), 0.25f);
    EXPECT_EQ(document.get_id(), "film");
}

TEST_F(ProfileLoader, MlutCountZeroOrDamagedParsesTheFile) {
    write_mlut("film", {lut});
    // Counts of 0, -1 and 4, a missing count and one given as text are refused and the profile is
    // parsed; three payloads are the most a document takes. The .meta is damaged afresh in each
    // round, since a good load replaces it.
    for (const std::string meta :
         {R"({"lut_count":0,"meta":[]})", R"({"meta":[]})", R"({"lut_count":-1,"meta":[]})",
          R"({"lut_count":4,"meta":[]})", R"({"lut_count":"1","meta":[]})"}) {
        write_file(mlut_base() + ".meta", meta);
        const MlutDocument document = load_mlut();
        EXPECT_EQ(document.get_id(), "film") << meta;
        EXPECT_EQ(document.payloads, std::vector<Bytes>{lut}) << meta;
    }
}

TEST_F(ProfileLoader, NoCacheAndNoFileNamesThePath) {
    const Expected<ClutDocument> clut = load_clut_file(clut_path, key, "", false);
    ASSERT_FALSE(clut);
    EXPECT_EQ(clut.error().value(), 602);
    EXPECT_EQ(clut.error().message(),
              "Talvoren error: clut xmp file " + clut_path + " could not be opened or found");
    const Expected<MlutDocument> mlut = load_mlut_file(mlut_path, key, cache, false);
    ASSERT_FALSE(mlut);
    EXPECT_EQ(mlut.error().message(),
              "Talvoren error: mlut xmp file " + mlut_path + " could not be opened or found");
    // A folder at the path is no profile file either.
    const Expected<MlutDocument> folder_file = load_mlut_file(cache, key, "", false);
    ASSERT_FALSE(folder_file);
    EXPECT_EQ(folder_file.error().message(),
              "Talvoren error: mlut xmp file " + cache + " could not be opened or found");
}

TEST_F(ProfileLoader, DecodingExceptionGives602WithItsOwnText) {
    // Exiv2 reads a text starting "type=" as an array type, and throws on one it does not know.
    writer::write_profile_file(
        mlut_path, writer::write_packet(writer::Kind::mlut, {{"nsid", "type=bad"}}, {}));
    const Expected<MlutDocument> failed = load_mlut_file(mlut_path, key, cache, false);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().value(), 602);
    EXPECT_NE(failed.error().message().find("bad"), std::string::npos);
    // rfind with position 0 looks at the start of the text alone, so this checks that the
    // exception's message does not carry the usual prefix.
    EXPECT_NE(failed.error().message().rfind("Talvoren error: ", 0), 0u);
    EXPECT_TRUE(cache_entries().empty());
    // The toolkit was shut down on the way out: the next decode works.
    write_mlut("film", {lut});
    EXPECT_EQ(load_mlut().get_id(), "film");
}

TEST_F(ProfileLoader, CacheWriteFailureKeepsTheDocumentAndLeavesNoScraps) {
    write_clut("cam");
    const std::string name = fs::path(clut_base()).filename().string();
    // A folder in the way of one cache file: the rename over it fails.
    for (const std::string blocked : {".clut", ".meta"}) {
        fs::remove_all(cache);
        // The cache folder is made again together with the obstacle. When .clut is blocked no
        // .meta appears, and when .meta is blocked the finished .clut stays, so the payload is
        // written first and a .meta does not turn up without it.
        fs::create_directories(clut_base() + blocked);
        EXPECT_EQ(load_clut().payload, lut) << blocked;
        const std::vector<std::string> expected =
            blocked == ".clut" ? std::vector<std::string>{name + ".clut"}
                               : std::vector<std::string>{name + ".clut", name + ".meta"};
        EXPECT_EQ(cache_entries(), expected) << blocked;
        EXPECT_EQ(fs::is_directory(clut_base() + ".meta"), blocked == ".meta");
    }
}

TEST_F(ProfileLoader, MissingCacheFolderWritesNothing) {
    write_clut("cam");
    // Neither level of this path exists, and the loader must not create them; the document is
    // returned all the same.
    const std::string missing = folder / "no/cache";
    Expected<ClutDocument> document = load_clut_file(clut_path, key, missing, false);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->payload, lut);
    EXPECT_FALSE(fs::exists(folder / "no"));
    // A cache "folder" that is a file: nothing written beside it either.
    const std::string file_as_folder = folder / "plain";
    write_file(file_as_folder, "x");
    EXPECT_TRUE(load_clut_file(clut_path, key, file_as_folder, false));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{fs::path(cache).filename().string(),
                                               fs::path(clut_path).filename().string(), "plain"}));
    EXPECT_TRUE(cache_entries().empty());
}

TEST_F(ProfileLoader, EmptyProfileFileCachesOneBlockAndParsesAgain) {
    write_file(clut_path, "");
    const ClutDocument empty = load_clut();
    EXPECT_TRUE(empty.attributes.empty());
    EXPECT_TRUE(empty.payload.empty());
    EXPECT_EQ(read_file(clut_base() + ".meta"), R"({"meta":[]})");
    // An empty payload still becomes one block of 8 padding bytes when enciphered.
    EXPECT_EQ(fs::file_size(clut_base() + ".clut"), 8u);
    write_clut("cam");
    // Both cache files exist now, yet the new profile is read, so a cached empty document is no
    // hit.
    EXPECT_EQ(load_clut().payload, lut);
}

TEST_F(ProfileLoader, MetaOfOneAttributeClutFileIsCompactSortedUtf8) {
    // "Émulsion" in UTF-8, kept unescaped.
    const std::string id = "\xC3\x89mulsion \"1\"";
    writer::write_profile_file(clut_path,
                               writer::write_packet(writer::Kind::clut, {{"nsid", id}}, {}));
    load_clut();
    const std::string text = std::to_string(Exiv2::xmpText);
    // The expected text fixes the format: members in alphabetical order, no spaces, quotes escaped
    // and UTF-8 left as it is. The type number comes from Exiv2's own constant, so the test does
    // not depend on its value.
    EXPECT_EQ(read_file(clut_base() + ".meta"),
              R"({"meta":[{"key":"Xmp.Talvoren.clutAttributes.undo","type_id":)" + text +
                  R"(,"value":"type=\"Seq\""},)"
                  R"({"key":"Xmp.Talvoren.clutAttributes.undo[1]","type_id":)" +
                  text +
                  R"(,"value":"type=\"Struct\""},)"
                  R"({"key":"Xmp.Talvoren.clutAttributes.undo[1]/rdf:nsid","type_id":)" +
                  text + R"(,"value":")" + "\xC3\x89" + R"(mulsion \"1\""}]})");
}

TEST_F(ProfileLoader, AttributesAloneKeepTheItems) {
    write_mlut("film", {lut});
    // No key and no cache folder are passed, so the item stays as text and nothing is cached.
    Expected<MlutDocument> document = load_mlut_attributes(mlut_path);
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->payloads.empty());
    EXPECT_TRUE(document->attributes.count(clut_list_item_key(1)));
    EXPECT_FLOAT_EQ(document->get_expand_impact(), 0.25f);
    EXPECT_TRUE(cache_entries().empty());
}

}  // namespace
}  // namespace talvoren::profiles
