/*
 * Reads vendors, models and profiles from one SQLite file and decodes each row's data blob into an
 * info struct. Every public read takes the mutex, builds the table definitions, opens a connection
 * of its own and filters through visible(), so no connection outlives a call. Only a writable
 * storage changes the file: open() syncs the schema, and the constructor repairs the hashes by
 * which get_profile finds its row. List reads turn a failure into an empty list, while get_profile
 * returns it as an Error.
 */
#include "src/camera/profile_storage.h"

#include <cstdlib>
#include <ctime>
#include <exception>

#include "platform/files.h"
#include "platform/fnv1a64.h"
#include "platform/log.h"
#include "src/sqlite/once_per_path.h"

namespace talvoren::platform::camera {

namespace {

using sqlite::at_least;
using sqlite::at_most;
using sqlite::column;
using sqlite::constant;
using sqlite::default_to;
using sqlite::equals;
using sqlite::key;

// Inclusive bound: a row at 1110 gets its hash recomputed, while one at 1111 is left alone unless
// its hash is 0.
constexpr std::int32_t repaired_db_version = 1110;

// The camera storage's own, apart from the film storages'.
sqlite::OncePerPath& schema_syncs() {
    // One instance for the whole process, so a second storage on the same path does not sync
    // again.
    static sqlite::OncePerPath syncs;
    return syncs;
}

sqlite::Value zero() {
    return std::int64_t{0};
}

// Decodes every row; one row that cannot be read fails the whole list.
template <class Info, class Row>
std::vector<Info> read_rows(const std::vector<Row>& rows) {
    std::vector<Info> infos;
    for (const Row& row : rows) {
        // A fresh object for each row, because from_json leaves a field alone when its key is
        // missing; a reused one would carry over values from the row before.
        Info info;
        info.from_json(decode_record(row.data));
        infos.push_back(std::move(info));
    }
    return infos;
}

// Call only from inside a catch block. The bare throw rethrows the exception being handled, which
// lets the list reads use a single catch (...) and still log the message; with no exception in
// flight it would end the process through std::terminate.
void log_list_failure() {
    try {
        throw;
    } catch (const std::exception& error) {
        // The file and line logged are those of this call, not of the list read that failed.
        log_message(LogLevel::error, " **** camera::ProfileStorage Error: %s %s:%i", error.what(),
                    __FILE__, __LINE__);
    } catch (...) {
        log_message(LogLevel::error, " **** camera::ProfileStorage Error: %s", "unknown");
    }
}

}  // namespace

// Members are initialised in declaration order, and formats takes its columns from
// models.fields(), so models must stay declared before formats. The two can share columns because
// FormatRecord is an alias of ModelRecord.
CameraTables::CameraTables()
    : profiles(
          "profiles",
          {column("id", &ProfileRecord::id, key()),
           column("hash", &ProfileRecord::hash, default_to(zero())),
           column("caption", &ProfileRecord::caption),
           column("is_published", &ProfileRecord::is_published, default_to(zero())),
           column("is_video_enabled", &ProfileRecord::is_video_enabled, default_to(zero())),
           column("is_photo_enabled", &ProfileRecord::is_photo_enabled, default_to(zero())),
           column("db_version", &ProfileRecord::db_version, default_to(zero())),
           column("updated_at", &ProfileRecord::updated_at,
                  default_to(static_cast<std::int64_t>(std::time(nullptr)))),
           column("vendor_id", &ProfileRecord::vendor_id),
           column("model_id", &ProfileRecord::model_id),
           column("format_id", &ProfileRecord::format_id),
           column("revision", &ProfileRecord::revision), column("data", &ProfileRecord::data)}),
      vendors("vendors",
              {column("id", &VendorRecord::id, key()), column("name", &VendorRecord::name),
               column("is_published", &VendorRecord::is_published, default_to(zero())),
               column("updated_at", &VendorRecord::updated_at,
                      default_to(static_cast<std::int64_t>(std::time(nullptr)))),
               column("data", &VendorRecord::data)}),
      models("models", {column("id", &ModelRecord::id, key()), column("name", &ModelRecord::name),
                        column("vendor_id", &ModelRecord::vendor_id),
                        column("is_published", &ModelRecord::is_published, default_to(zero())),
                        column("updated_at", &ModelRecord::updated_at,
                               default_to(static_cast<std::int64_t>(std::time(nullptr)))),
                        column("data", &ModelRecord::data)}),
      formats("formats", models.fields()) {
    // get_models filters on vendor_id and get_profile on hash, so idx_model_vendor_id and
    // idx_profiles_table_hash serve those lookups.
    schema.indexes = {{"idx_vendor_name", "vendors", {"name"}},
                      {"idx_model_name", "models", {"name"}},
                      {"idx_model_vendor_id", "models", {"vendor_id"}},
                      {"idx_format_name", "formats", {"name"}},
                      {"idx_format_vendor_id", "formats", {"vendor_id"}},
                      {"idx_profile_id", "profiles", {"vendor_id", "model_id", "format_id"}, true},
                      {"idx_profile_caption", "profiles", {"caption"}},
                      {"idx_profiles_table_hash", "profiles", {"hash"}}};
    schema.tables = {vendors.schema(), models.schema(), formats.schema(), profiles.schema()};
}

// Test mode depends on the variable being set at all, not on its value: "0" turns it on too.
ProfileStorage::ProfileStorage(const std::string& directory, bool read_only)
    : read_only_(read_only),
      directory_(directory),
      db_path_(directory + "/camera_profile_1_4.db"),
      test_mode_(std::getenv("TALVOREN_TEST_MODE_PROFILES") != nullptr) {
    // A true result means that the check failed. Construction still goes on, and a file that
    // cannot be opened shows up later as an empty list or an Error.
    if (check_file_access(directory_, file_readable)) {
        log_message(LogLevel::error, " **** camera::ProfileStorage Error: %s %s %s:%i",
                    "storage container dir is not created", directory_.c_str(), __FILE__, __LINE__);
    }
    if (!read_only_) {
        // Goes through open(), so this is also the step that creates a missing file and first
        // syncs its schema. No lock is needed, since no other thread has the object yet.
        repair_hashes();
    }
}

std::unique_ptr<sqlite::Connection> ProfileStorage::open(CameraTables& tables) const {
    auto connection = std::make_unique<sqlite::Connection>(
        db_path_, read_only_ ? sqlite::OpenMode::read_only : sqlite::OpenMode::read_write_create);
    if (!read_only_) {
        schema_syncs().run(db_path_, [&] {
            // Caught inside the callback so that the connection is still returned and the caller's
            // query can run against the schema as it stands.
            try {
                sqlite::sync_schema(*connection, tables.schema, true);
            } catch (const std::exception& error) {
                // Counted as done all the same: the sync is not retried in this process.
                log_message(LogLevel::error, " **** camera::ProfileStorage sync schema error: %s",
                            error.what());
            }
        });
    }
    return connection;
}

// A row written by an older tool may carry no hash, or a hash of another function.
void ProfileStorage::repair_hashes() {
    try {
        CameraTables tables;
        const auto connection = open(tables);
        // Hash 0 is the column's default and marks a row that never got one; such rows are picked
        // at any db_version.
        const std::vector<ProfileRecord> rows = sqlite::select(
            *connection, tables.profiles,
            equals("hash", std::uint64_t{0}) || at_most("db_version", repaired_db_version),
            {{"caption"}});
        // Groups the updates: if one throws, commit is not reached and SQLite rolls back when the
        // connection closes, so the hashes change together or not at all. Declared after the
        // connection so that it is destroyed before it.
        sqlite::Transaction transaction(*connection);
        for (const ProfileRecord& row : rows) {
            // Must be the same function over the same id as in get_profile. db_version is not
            // raised, so old rows are picked again at the next writable construction and given the
            // same value.
            sqlite::set_where(*connection, tables.profiles.schema(),
                              {{"hash", sqlite::to_value(fnv1a64(row.id))}}, equals("id", row.id));
        }
        transaction.commit();
    } catch (const std::exception& error) {
        log_message(LogLevel::error, " **** camera::ProfileStorage Error: %s %s %s:%i",
                    error.what(), db_path_.c_str(), __FILE__, __LINE__);
    } catch (...) {
        log_message(LogLevel::error, " **** camera::ProfileStorage Error: %s", "unknown");
    }
}

// Every read includes this condition, so outside test mode an unpublished row looks absent:
// get_profile answers 602 for it.
sqlite::Condition ProfileStorage::visible() const {
    // Test mode is a bound constant, so that with it every row passes the publication test.
    return equals("is_published", true) || constant(test_mode_);
}

std::vector<VendorInfo> ProfileStorage::get_vendors() {
    // Held for the whole read, so calls on one storage run one after another. Another storage on
    // the same file has its own mutex.
    const std::lock_guard lock(mutex_);
    try {
        CameraTables tables;
        const auto connection = open(tables);
        return read_rows<VendorInfo>(
            sqlite::select(*connection, tables.vendors, visible(), {{"name"}}));
    } catch (...) {
        log_list_failure();
        // To the caller this looks the same as a database without vendors; only the log tells them
        // apart.
        return {};
    }
}

std::vector<ModelInfo> ProfileStorage::get_models(const std::string& vendor_id) {
    const std::lock_guard lock(mutex_);
    try {
        CameraTables tables;
        const auto connection = open(tables);
        // An unknown vendor matches no row and gives an empty list with nothing logged.
        return read_rows<ModelInfo>(sqlite::select(
            *connection, tables.models, visible() && equals("vendor_id", vendor_id), {{"name"}}));
    } catch (...) {
        log_list_failure();
        return {};
    }
}

std::vector<ProfileInfo> ProfileStorage::get_profiles(const std::string& vendor_id,
                                                      const std::string& model_id,
                                                      std::int32_t min_db_version) {
    const std::lock_guard lock(mutex_);
    try {
        CameraTables tables;
        const auto connection = open(tables);
        // A profile enabled for photos only is left out here, though get_profile, which does not
        // test is_video_enabled, can still return it.
        return read_rows<ProfileInfo>(sqlite::select(
            *connection, tables.profiles,
            visible() && equals("vendor_id", vendor_id) && equals("model_id", model_id) &&
                equals("is_video_enabled", true) && at_least("db_version", min_db_version),
            {{"caption"}}));
    } catch (...) {
        log_list_failure();
        return {};
    }
}

Expected<ProfileInfo> ProfileStorage::get_profile(const std::string& id,
                                                  std::int32_t min_db_version) {
    const std::uint64_t hash = fnv1a64(id);
    const std::lock_guard lock(mutex_);
    try {
        CameraTables tables;
        const auto connection = open(tables);
        // Relies on the stored hash matching the id. A read-only storage repairs nothing, so
        // through it a row with a stale hash ends in 602.
        const std::vector<ProfileRecord> rows = sqlite::select(
            *connection, tables.profiles,
            equals("hash", hash) && visible() && at_least("db_version", min_db_version));
        if (rows.empty()) {
            return Error(make_error_code(602), "Camera profile has not been found...");
        }
        ProfileInfo info;
        info.from_json(decode_record(rows.front().data));
        return info;
    } catch (const std::exception& error) {
        // Covers a failed query and an undecodable row alike. The message travels in the Error, so
        // it is not logged here.
        return Error(make_error_code(400), error.what());
    } catch (...) {
        log_message(LogLevel::error, " **** camera::ProfileStorage Error: %s", "unknown");
        return Error(make_error_code(400), "unknown");
    }
}

}  // namespace talvoren::platform::camera

namespace talvoren::platform {

// With a zero flag the disk work happens before this returns: the constructor opens or creates the
// file, syncs it and repairs hashes.
std::shared_ptr<camera::ProfileStorage> new_camera_profile_storage(const std::string& directory,
                                                                   unsigned read_only_flag) {
    return std::make_shared<camera::ProfileStorage>(directory, read_only_flag != 0);
}

}  // namespace talvoren::platform
