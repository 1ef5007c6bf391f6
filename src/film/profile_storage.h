#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/expected.h"
#include "src/film/profile_info.h"
#include "src/sqlite/connection.h"
#include "src/sqlite/schema.h"
#include "src/sqlite/table.h"

// The film and print profile databases in the user's container folder. Each lists the MLUT
// profile files below the folder; a row keeps its full film::ProfileInfo in `data` and repeats
// the fields queries filter and sort on. The plug-in opens both read-only: a read-only storage
// opens its file read-only, so it never creates a database file and never changes one. A
// writable storage brings the schema up to date once per path and process and runs the
// maintenance pass (validate_profiles) from its constructor.

namespace talvoren::platform::film {

// A row of table `profiles`.
struct ProfileRecord {
    std::int32_t index = 0;
    std::int32_t ordered_index = 0;
    std::int64_t updated_at = 0;
    std::string id;
    std::string caption;
    std::uint64_t hash = 0;
    // The low 16 bits of the record's revision.
    std::uint16_t revision = 0;
    bool is_actual = true;
    sqlite::Blob data;
    std::int32_t db_version = 0;
    bool is_published = false;
    bool is_video_enabled = true;
    bool is_photo_enabled = true;
    std::int32_t color_type = 0;
    std::int32_t film_type = 0;
};

// Rows of `instance` and `time_keys`: part of the schema, read and written by no operation here.
struct InstanceRecord {
    std::int32_t index = 0;
    std::int32_t instance_id = 0;
    std::int64_t updated_at = 0;
    std::uint64_t hash = 0;
};

struct TimeKeyRecord {
    std::int32_t index = 0;
    std::int32_t instance_id = 0;
    std::int64_t updated_at = 0;
    std::uint64_t hash = 0;
    std::int64_t time = 0;
};

// The row format this storage writes; a row with a lower version is outdated.
inline constexpr std::int32_t current_db_version = 1110;

// One use of the file: the connection opens when first asked for (read-only for a read-only
// storage, else read-write and creating the file) and closes with the object.
class FilmDatabase {
  public:
    FilmDatabase(std::string db_path, bool read_only);

    sqlite::Connection& connection();
    const std::string& path() const { return db_path_; }

  private:
    std::string db_path_;
    bool read_only_;
    std::unique_ptr<sqlite::Connection> connection_;
};

const sqlite::Table<ProfileRecord>& profiles_table();
// Indexes and tables as the file format has them.
const sqlite::Schema& film_schema();

class ProfileStorage {
  public:
    // Never fails: a container folder that cannot be read and a failed maintenance pass are only
    // logged.
    ProfileStorage(const std::string& directory, bool read_only);

    bool is_read_only() const { return read_only_; }
    const std::string& get_directory() const { return directory_; }
    const std::string& get_file_name() const { return file_name_; }
    const std::string& get_db_path() const { return db_path_; }

    // The listed ids in list order (ascending bytes); empty, or as far as read, on any failure.
    std::vector<std::string> get_profiles();
    // The current record of that id with the highest revision, published or not. Error 602 when
    // there is none, 400 when the file or the row's document cannot be read.
    Expected<ProfileInfo> get_profile(const std::string& id, std::int32_t min_db_version = -1);
    // The list position of the record's id; -1 when it has no current row or on failure.
    std::int32_t get_ordered_index(const ProfileInfo& record);

    // A new definition of the file. A writable one with sync set brings the schema up to date,
    // at most once per path in the process (shared by the film and print storages).
    FilmDatabase make_film_storage(const std::string& db_path, bool read_only, bool sync) const;
    // Actual, video-enabled rows of any db_version, published ones unless
    // TALVOREN_TEST_MODE_PROFILES is set at the time of the call, ordered by id.
    std::vector<ProfileRecord> select_film_profiles(FilmDatabase& database) const;
    // The lookup of get_profile on its own definition, without the lock.
    Expected<ProfileInfo> get_film_profile(std::uint64_t hash, std::int32_t min_db_version);
    // Stores the record as the new current row of its id unless the stored one is already
    // current (and force is false), then renumbers the list. Error 604 on a read-only storage,
    // 400 when the database or the encoding fails; the caller's transaction decides what stays.
    Error update_film_profile(FilmDatabase& database, const ProfileInfo& record, bool force);

  protected:
    ProfileStorage(const std::string& directory, const std::string& file_name, bool read_only);

  private:
    // The maintenance pass: is_actual from the files on disk, missing expand settings from the
    // MLUT files, list positions renumbered.
    void validate_profiles();
    void renumber(FilmDatabase& database) const;

    bool read_only_;
    std::string directory_;
    std::string file_name_;
    std::string db_path_;
    std::mutex lock_;
};

}  // namespace talvoren::platform::film

namespace talvoren::platform::print {

// The film schema in its own file.
class ProfileStorage : public film::ProfileStorage {
  public:
    ProfileStorage(const std::string& directory, bool read_only);
};

}  // namespace talvoren::platform::print

namespace talvoren::platform {

// A non-zero read_only_flag opens the storage read-only.
std::shared_ptr<film::ProfileStorage> new_film_profile_storage(const std::string& directory,
                                                               unsigned read_only_flag);
std::shared_ptr<print::ProfileStorage> new_print_profile_storage(const std::string& directory,
                                                                 unsigned read_only_flag);

}  // namespace talvoren::platform
