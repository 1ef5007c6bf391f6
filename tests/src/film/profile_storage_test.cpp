#include "src/film/profile_storage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/platform/scratch.h"
#include "tests/src/film/film_database.h"
#include "tests/src/profile_files/profile_writer.h"

namespace talvoren::platform {
namespace {

using talvoren::test::FilmDatabaseFile;
using talvoren::test::FilmRow;
using talvoren::test::ScopedEnv;
using talvoren::test::TempFolder;

constexpr const char* test_mode_variable = "TALVOREN_TEST_MODE_PROFILES";

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One column of a query over the raw file, as text.
std::vector<std::string> column_of(sqlite::Connection& connection, const std::string& sql) {
    sqlite::Statement statement = connection.prepare(sql);
    std::vector<std::string> values;
    while (statement.step()) {
        values.push_back(statement.column_text(0));
    }
    return values;
}

TEST(FilmProfileStorage, NamesDatabaseFilesInTheFolder) {
    const TempFolder folder;
    const film::ProfileStorage film_storage(folder.path(), true);
    const print::ProfileStorage print_storage(folder.path(), true);
    EXPECT_EQ(film_storage.get_file_name(), "film_profiles_1_4.db");
    EXPECT_EQ(film_storage.get_db_path(), folder / "film_profiles_1_4.db");
    EXPECT_EQ(print_storage.get_file_name(), "print_profiles_1_4.db");
    EXPECT_EQ(print_storage.get_db_path(), folder / "print_profiles_1_4.db");
    EXPECT_EQ(film_storage.get_directory(), folder.path());
}

TEST(FilmProfileStorage, FactoriesTurnFlagIntoReadOnly) {
    const TempFolder folder;
    EXPECT_TRUE(new_film_profile_storage(folder.path(), 4)->is_read_only());
    EXPECT_TRUE(new_print_profile_storage(folder.path(), 4)->is_read_only());
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    EXPECT_FALSE(new_film_profile_storage(folder.path(), 0)->is_read_only());
    EXPECT_FALSE(new_print_profile_storage(folder.path(), 0)->is_read_only());
}

TEST(FilmProfileStorage, MissingFolderIsNeitherFatalNorCreated) {
    const TempFolder folder;
    const std::string missing = folder / "not_there";
    for (bool read_only : {true, false}) {
        EXPECT_NO_THROW(film::ProfileStorage(missing, read_only));
        EXPECT_NO_THROW(print::ProfileStorage(missing, read_only));
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(FilmProfileStorage, MissingFileGivesEmptyErrorAndMinusOneAndCreatesNothing) {
    const TempFolder folder;
    film::ProfileStorage storage(folder.path(), true);
    EXPECT_TRUE(storage.get_profiles().empty());
    EXPECT_EQ(storage.get_profile("a").error().value(), 400);
    film::ProfileInfo record;
    record.id = "a";
    EXPECT_EQ(storage.get_ordered_index(record), -1);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

class FilmQueries : public ::testing::Test {
  protected:
    film::ProfileInfo record(const std::string& id) {
        film::ProfileInfo info;
        info.id = id;
        return info;
    }

    TempFolder folder;
    FilmDatabaseFile file{folder / "film_profiles_1_4.db"};
    ScopedEnv no_test_mode{test_mode_variable, std::nullopt};
};

TEST_F(FilmQueries, SchemaIsTheFileFormats) {
    for (const auto& [table, result] :
         sqlite::sync_schema(file.connection(), film::film_schema(), true)) {
        EXPECT_EQ(result, sqlite::SyncResult::already_in_sync) << table;
    }
}

TEST_F(FilmQueries, ListFiltersAndOrdersByIdBytes) {
    file.add({"b"});
    file.add({"B"});
    file.add({"a"});
    file.add({"unpublished", 1, false});
    file.add({"photo_only", 1, true, false});
    file.add({"not_actual", 1, true, true, false});
    file.add({"old_version", 1, true, true, true, -1});
    file.add({"older_version", 1, true, true, true, -2});
    film::ProfileStorage storage(folder.path(), true);
    EXPECT_EQ(storage.get_profiles(), (std::vector<std::string>{"B", "a", "b", "old_version"}));
    // Read at each call, any value.
    const ScopedEnv test_mode(test_mode_variable, "");
    EXPECT_EQ(storage.get_profiles(),
              (std::vector<std::string>{"B", "a", "b", "old_version", "unpublished"}));
}

TEST_F(FilmQueries, LookupFindsHighestCurrentRevisionPublishedOrNot) {
    file.add({"a", 3});
    file.add({"a", 5, false});
    file.add({"a", 9, true, true, false});
    file.add({"gone", 1, true, true, false});
    film::ProfileStorage storage(folder.path(), true);
    const Expected<film::ProfileInfo> found = storage.get_profile("a");
    ASSERT_TRUE(found) << found.error().message();
    EXPECT_EQ(found->revision, 5);
    EXPECT_EQ(found->caption, "Caption a");
    EXPECT_EQ(found->local_path, "");
    EXPECT_EQ(found->expand_mode, -1);
    const Expected<film::ProfileInfo> gone = storage.get_profile("gone");
    EXPECT_EQ(gone.error().value(), 602);
    EXPECT_EQ(gone.error().message(), "Film profile has not been found...");
    EXPECT_EQ(storage.get_ordered_index(record("gone")), -1);
    EXPECT_EQ(storage.get_profile("a", 1111).error().value(), 602);
}

TEST_F(FilmQueries, TrailingBytesFailTheLookupButNotTheList) {
    std::vector<std::uint8_t> data = nlohmann::json::to_msgpack(test::film_document("a", 1));
    data.push_back(0xc0);
    file.add({"a", 1, true, true, true, 1110, data});
    film::ProfileStorage storage(folder.path(), true);
    EXPECT_EQ(storage.get_profile("a").error().value(), 400);
    EXPECT_EQ(storage.get_profiles(), std::vector<std::string>{"a"});
}

TEST_F(FilmQueries, OrderedIndexComesFromTheRow) {
    file.add({"a", 1, true, true, true, 1110, {}, 4});
    film::ProfileStorage storage(folder.path(), true);
    EXPECT_EQ(storage.get_ordered_index(record("a")), 4);
}

TEST_F(FilmQueries, ReadOnlyStorageChangesNothingOnDisk) {
    file.add({"a", 1, true, true, true, 1000});
    const std::string before = file_bytes(folder / "film_profiles_1_4.db");
    film::ProfileStorage storage(folder.path(), true);
    storage.get_profiles();
    storage.get_profile("a");
    film::FilmDatabase database = storage.make_film_storage(storage.get_db_path(), true, false);
    const Error refused = storage.update_film_profile(database, record("a"), true);
    EXPECT_EQ(refused.value(), 604);
    EXPECT_EQ(refused.message(), "Profile db is read only");
    EXPECT_EQ(file_bytes(folder / "film_profiles_1_4.db"), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

// Writes a readable file at the container folder followed by the tail.
void write_file(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "x";
}

std::vector<std::uint8_t> document_bytes(const std::string& id, int revision,
                                         const std::string& local_path, int expand_mode) {
    nlohmann::json document = test::film_document(id, revision, true);
    document["local_path"] = local_path;
    document["expand_mode"] = expand_mode;
    return nlohmann::json::to_msgpack(document);
}

class FilmMaintenance : public ::testing::Test {
  protected:
    std::string db_path() const { return folder / "film_profiles_1_4.db"; }

    // The row with the file its record names, unless the file is left out.
    void add(const std::string& id, const std::string& local_path, bool with_file = true,
             int expand_mode = 0, int ordered_index = 9) {
        if (with_file) {
            write_file(folder.path() + local_path);
        }
        file.add({id, 1, true, true, true, 1110, document_bytes(id, 1, local_path, expand_mode),
                  ordered_index});
    }

    // id, revision, db_version, is_actual and ordered_index of every row, in rowid order.
    std::vector<std::string> rows() {
        return column_of(file.connection(),
                         "SELECT id || ' ' || revision || ' ' || db_version || ' ' || is_actual || "
                         "' ' || ordered_index FROM profiles ORDER BY \"index\"");
    }

    film::ProfileInfo record(const std::string& id, int revision, bool is_published = true) {
        return film::ProfileInfo(test::film_document(id, revision, is_published));
    }

    Error update(film::ProfileStorage& storage, const film::ProfileInfo& info, bool force) {
        film::FilmDatabase database = storage.make_film_storage(db_path(), false, false);
        return storage.update_film_profile(database, info, force);
    }

    TempFolder folder;
    FilmDatabaseFile file{db_path()};
    ScopedEnv no_test_mode{test_mode_variable, std::nullopt};
};

TEST_F(FilmMaintenance, DeletedFileDropsOutAndTheListIsRenumberedWithoutGaps) {
    add("a", "/LUTs/film/a.mlut");
    add("b", "/LUTs/film/b.mlut", false);
    add("c", "/LUTs/film/c.mlut");
    film::ProfileStorage storage(folder.path(), false);
    EXPECT_EQ(rows(), (std::vector<std::string>{"a 1 1110 1 0", "b 1 1110 0 9", "c 1 1110 1 1"}));
    EXPECT_EQ(storage.get_profiles(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(storage.get_ordered_index(record("c", 1)), 1);
}

TEST_F(FilmMaintenance, LocalPathLeadingOutOfTheFolderIsNotActual) {
    // Both files exist, but outside the container folder.
    write_file(folder.path() + "/../" + std::filesystem::path(folder.path()).filename().string() +
               "_outside.mlut");
    add("climbs",
        "/../" + std::filesystem::path(folder.path()).filename().string() + "_outside.mlut", false);
    write_file(folder.path() + "_sibling.mlut");
    add("no_separator", "_sibling.mlut", false);
    add("inside", "/inside.mlut");
    film::ProfileStorage storage(folder.path(), false);
    EXPECT_EQ(rows(), (std::vector<std::string>{"climbs 1 1110 0 9", "no_separator 1 1110 0 9",
                                                "inside 1 1110 1 0"}));
    std::filesystem::remove(folder.path() + "_sibling.mlut");
    std::filesystem::remove(folder.path() + "/../" +
                            std::filesystem::path(folder.path()).filename().string() +
                            "_outside.mlut");
}

TEST_F(FilmMaintenance, UnsetExpandIsTakenFromTheProfileFile) {
    using profiles::writer::write_mlut_packet;
    using profiles::writer::write_profile_file;
    ASSERT_FALSE(
        write_profile_file(folder / "none.mlut", write_mlut_packet({{"nsid", "n"}}, {}, {})));
    ASSERT_FALSE(write_profile_file(
        folder / "set.mlut",
        write_mlut_packet({{"nsexpandBlendingMode", "3"}, {"nsexpandImpact", "0.5"}}, {}, {})));
    add("none", "/none.mlut", false, -1);
    add("set", "/set.mlut", false, -1);
    film::ProfileStorage(folder.path(), false);
    film::ProfileStorage reader(folder.path(), true);
    const Expected<film::ProfileInfo> none = reader.get_profile("none");
    ASSERT_TRUE(none) << none.error().message();
    EXPECT_EQ(none->expand_mode, 0);
    EXPECT_EQ(none->expand_impact, 1.0f);
    const Expected<film::ProfileInfo> set = reader.get_profile("set");
    ASSERT_TRUE(set) << set.error().message();
    EXPECT_EQ(set->expand_mode, 3);
    EXPECT_EQ(set->expand_impact, 0.5f);
    // Each written anew as the only row of its id.
    EXPECT_EQ(rows(), (std::vector<std::string>{"none 1 1110 1 0", "set 1 1110 1 1"}));
}

TEST_F(FilmMaintenance, LookupsSeeTheCommittedFileWhileThePassWritesMoreThanItsCache) {
    // Each row is written anew with its expand settings; together the new rows dirty more
    // pages than a connection caches by default (2 MB).
    const std::string packet = profiles::writer::write_mlut_packet({{"nsid", "p"}}, {}, {});
    std::vector<std::string> ids;
    for (int i = 0; i < 40; ++i) {
        const std::string id = std::to_string(100 + i);
        const std::string tail = "/" + id;
        ASSERT_FALSE(profiles::writer::write_profile_file(folder.path() + tail, packet));
        nlohmann::json document = test::film_document(id, 1, true);
        document["local_path"] = tail;
        document["description"] = std::string(100000, 'd');
        file.add({id, 1, true, true, true, 1110, nlohmann::json::to_msgpack(document)});
        ids.push_back(id);
    }
    film::ProfileStorage storage(folder.path(), false);
    EXPECT_EQ(storage.get_profiles(), ids);
    EXPECT_EQ(storage.get_profile("139")->expand_mode, 0);
}

TEST_F(FilmMaintenance, EmptyTableChangesNothing) {
    const std::string before = file_bytes(db_path());
    film::ProfileStorage storage(folder.path(), false);
    EXPECT_EQ(file_bytes(db_path()), before);
}

TEST_F(FilmMaintenance, WritableStoragesOnOnePathSyncTheSchemaOnce) {
    film::ProfileStorage first(folder.path(), false);
    file.connection().execute("DROP TABLE instance");
    film::ProfileStorage second(folder.path(), false);
    const char* tables = "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name";
    EXPECT_EQ(column_of(file.connection(), tables),
              (std::vector<std::string>{"profiles", "time_keys"}));
    // The print file is another path, synced on its own: it gets all three tables.
    print::ProfileStorage print(folder.path(), false);
    sqlite::Connection print_file(folder / "print_profiles_1_4.db", sqlite::OpenMode::read_only);
    EXPECT_EQ(column_of(print_file, tables),
              (std::vector<std::string>{"instance", "profiles", "time_keys"}));
}

TEST_F(FilmMaintenance, UpdateWritesOnlyWhatIsNotCurrent) {
    film::ProfileStorage storage(folder.path(), false);
    file.add({"same", 4});
    file.add({"old_format", 4, true, true, true, 1000});
    // Same revision, format and publication: nothing written.
    EXPECT_FALSE(update(storage, record("same", 4), false));
    EXPECT_EQ(rows(), (std::vector<std::string>{"same 4 1110 1 0", "old_format 4 1000 1 0"}));
    // An outdated row format is rewritten without force, and the list renumbered.
    EXPECT_FALSE(update(storage, record("old_format", 4), false));
    EXPECT_EQ(rows(), (std::vector<std::string>{"same 4 1110 1 1", "old_format 4 1110 1 0"}));
    // A new id is listed at once; its revision column keeps the low 16 bits.
    EXPECT_FALSE(update(storage, record("new", 70000), false));
    EXPECT_EQ(rows(), (std::vector<std::string>{"same 4 1110 1 2", "old_format 4 1110 1 1",
                                                "new 4464 1110 1 0"}));
    EXPECT_EQ(storage.get_profile("new")->revision, 70000);
    // Another publication state is written even at the same revision; unpublished, it is not
    // listed and keeps position 0.
    EXPECT_FALSE(update(storage, record("same", 4, false), false));
    EXPECT_EQ(rows(), (std::vector<std::string>{"old_format 4 1110 1 1", "new 4464 1110 1 0",
                                                "same 4 1110 1 0"}));
}

TEST_F(FilmMaintenance, ForcedUpdateReplacesRowsUpToItsRevisionOnly) {
    film::ProfileStorage storage(folder.path(), false);
    file.add({"a", 3});
    file.add({"a", 4});
    file.add({"a", 6});
    file.add({"b", 1});
    EXPECT_FALSE(update(storage, record("a", 4), true));
    const char* ids = "SELECT id || ' ' || revision FROM profiles ORDER BY \"index\"";
    EXPECT_EQ(column_of(file.connection(), ids), (std::vector<std::string>{"a 6", "b 1", "a 4"}));
    EXPECT_EQ(storage.get_profile("a")->revision, 6);
    EXPECT_EQ(column_of(file.connection(), "SELECT ordered_index FROM profiles ORDER BY 1"),
              (std::vector<std::string>{"0", "1", "2"}));
}

}  // namespace
}  // namespace talvoren::platform
