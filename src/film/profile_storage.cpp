/*
 * Keeps profile records as rows of a SQLite file in the container folder and answers lookups by
 * id, by list order and by position. A writable storage first syncs the schema and reconciles its
 * rows with the files on disk while it is being constructed; lookups come after that. Each lookup
 * opens its own FilmDatabase under lock_, filters on the plain columns and, where the full record
 * is wanted, decodes it from data. An update writes document and columns together and then
 * renumbers the list. The film and print storages share this code and differ in their file name.
 */
#include "src/film/profile_storage.h"

#include <cstdlib>
#include <ctime>
#include <exception>
#include <system_error>

#include "platform/files.h"
#include "platform/fnv1a64.h"
#include "platform/log.h"
#include "platform/path_containment.h"
#include "src/profile_files/profile_loader.h"
#include "src/sqlite/once_per_path.h"

namespace talvoren::platform::film {

namespace {

using sqlite::at_least;
using sqlite::at_most;
using sqlite::column;
using sqlite::constant;
using sqlite::default_to;
using sqlite::equals;
using sqlite::key;

// Callers can tell the cases apart: 602 means the lookup ran and matched no row, 400 that it could
// not be carried out.
constexpr int not_found = 602;
constexpr int failure = 400;
constexpr int read_only_store = 604;

// Built on the first call and kept for the rest of the process, so the returned reference can be
// held; the language makes that first construction thread-safe.
const sqlite::Table<InstanceRecord>& instance_table() {
    static const sqlite::Table<InstanceRecord> table(
        "instance",
        {column("index", &InstanceRecord::index, key(true)),
         column("instance_id", &InstanceRecord::instance_id),
         column("updated_at", &InstanceRecord::updated_at), column("hash", &InstanceRecord::hash)});
    return table;
}

const sqlite::Table<TimeKeyRecord>& time_keys_table() {
    static const sqlite::Table<TimeKeyRecord> table(
        "time_keys", {column("index", &TimeKeyRecord::index, key(true)),
                      column("instance_id", &TimeKeyRecord::instance_id),
                      column("updated_at", &TimeKeyRecord::updated_at),
                      column("hash", &TimeKeyRecord::hash), column("time", &TimeKeyRecord::time)});
    return table;
}

// Shared by the film and print storages; the camera storage keeps its own.
sqlite::OncePerPath& schema_syncs() {
    // A function-local static gives the process one object, so two storages on the same path share
    // one sync.
    static sqlite::OncePerPath syncs;
    return syncs;
}

// Only the variable's presence counts: a value of 0 switches test mode on just as 1 does.
bool test_mode() {
    return std::getenv("TALVOREN_TEST_MODE_PROFILES") != nullptr;
}

// Whole seconds, so two updates within one second can carry the same updated_at.
std::int64_t now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

// Error 400 for the exception being handled, logged as lookups and updates log it.
Error operation_failure(const std::string& file_name) {
    // Rethrows what the caller's catch block is handling, so the exception types are sorted in one
    // place. Called outside a handler, the bare throw would end the program through
    // std::terminate.
    try {
        throw;
    } catch (const std::exception& error) {
        log_message(LogLevel::error, " **** ProfileStorage[%s] Error: %s %s:%i", file_name.c_str(),
                    error.what(), __FILE__, __LINE__);
        return Error(make_error_code(failure), error.what());
    } catch (...) {
        log_message(LogLevel::error, " **** ProfileStorage[%s] Error: %s", file_name.c_str(),
                    "unknown");
        return Error(make_error_code(failure), "unknown");
    }
}

// Phase failures of the maintenance pass, in the two forms the log keeps apart.
void log_pass_failure(const std::string& file_name, const std::string& db_path) {
    // std::system_error has to be caught before its base std::exception, or the form that adds the
    // database path would never be used.
    try {
        throw;
    } catch (const std::system_error& error) {
        log_message(LogLevel::error, " **** ProfileStorage[%s] Error: %s %s %s:%i",
                    file_name.c_str(), error.what(), db_path.c_str(), __FILE__, __LINE__);
    } catch (const std::exception& error) {
        log_message(LogLevel::error, " **** ProfileStorage[%s] Error: %s: %s:%i", file_name.c_str(),
                    error.what(), __FILE__, __LINE__);
    } catch (...) {
        log_message(LogLevel::error, " **** ProfileStorage[%s] Error: %s", file_name.c_str(),
                    "unknown");
    }
}

}  // namespace

FilmDatabase::FilmDatabase(std::string db_path, bool read_only)
    : db_path_(std::move(db_path)), read_only_(read_only) {}

// Opening waits until here, so a failure to open is thrown inside the try block of the operation
// that first queries, not where the object is made. Nothing here locks: one FilmDatabase must not
// be used by two threads at once.
sqlite::Connection& FilmDatabase::connection() {
    if (!connection_) {
        connection_ = std::make_unique<sqlite::Connection>(
            db_path_,
            read_only_ ? sqlite::OpenMode::read_only : sqlite::OpenMode::read_write_create);
        if (!read_only_) {
            // The maintenance pass looks rows up on a second connection while its transaction
            // is open; changes held in memory until the commit leave that reader unblocked.
            connection_->execute("PRAGMA cache_spill = OFF");
        }
    }
    return *connection_;
}

// The column defaults agree with ProfileRecord's member initialisers. A db_version of 0 lies below
// current_db_version (1110), so update_film_profile never takes such a row as up to date.
const sqlite::Table<ProfileRecord>& profiles_table() {
    static const sqlite::Table<ProfileRecord> table(
        "profiles",
        {column("index", &ProfileRecord::index, key(true)),
         column("ordered_index", &ProfileRecord::ordered_index),
         column("updated_at", &ProfileRecord::updated_at), column("id", &ProfileRecord::id),
         column("caption", &ProfileRecord::caption), column("hash", &ProfileRecord::hash),
         column("revision", &ProfileRecord::revision),
         column("is_actual", &ProfileRecord::is_actual, default_to(std::int64_t{1})),
         column("data", &ProfileRecord::data),
         column("db_version", &ProfileRecord::db_version, default_to(std::int64_t{0})),
         column("is_published", &ProfileRecord::is_published, default_to(std::int64_t{0})),
         column("is_video_enabled", &ProfileRecord::is_video_enabled, default_to(std::int64_t{1})),
         column("is_photo_enabled", &ProfileRecord::is_photo_enabled, default_to(std::int64_t{1})),
         column("color_type", &ProfileRecord::color_type, default_to(std::int64_t{0})),
         column("film_type", &ProfileRecord::film_type, default_to(std::int64_t{0}))});
    return table;
}

// The index names columns by their text, so renaming a column in a table means changing it here
// too. idx_profiles_actual covers the three columns get_film_profile filters on: hash, is_actual
// and db_version.
const sqlite::Schema& film_schema() {
    static const sqlite::Schema schema{
        {{"idx_profiles_table_id", "profiles", {"id", "revision"}},
         {"idx_profiles_table_ordered_index", "profiles", {"ordered_index"}},
         {"idx_profiles_table_hash", "profiles", {"hash"}},
         {"idx_profiles_table_db_version", "profiles", {"db_version"}},
         {"idx_profiles_actual", "profiles", {"hash", "is_actual", "db_version"}},
         {"idx_time_keys_time", "time_keys", {"instance_id", "time"}},
         {"idx_instance", "instance", {"index"}},
         {"idx_instance_hash", "instance", {"hash"}}},
        {profiles_table().schema(), time_keys_table().schema(), instance_table().schema()}};
    return schema;
}

ProfileStorage::ProfileStorage(const std::string& directory, bool read_only)
    : ProfileStorage(directory, "film_profiles_1_4.db", read_only) {}

ProfileStorage::ProfileStorage(const std::string& directory, const std::string& file_name,
                               bool read_only)
    : read_only_(read_only),
      directory_(directory),
      file_name_(file_name),
      db_path_(directory + "/" + file_name) {
    try {
        if (check_file_access(directory_, file_readable)) {
            log_message(LogLevel::error, " **** ProfileStorage[%s] Error: %s %s %s:%i",
                        file_name_.c_str(), "storage container dir is not created",
                        directory_.c_str(), __FILE__, __LINE__);
        }
        if (!read_only_) {
            // validate_profiles runs with lock_ held and must not reach a method that takes it,
            // such as get_profile, because std::mutex is not recursive.
            const std::lock_guard lock(lock_);
            validate_profiles();
        }
    } catch (...) {
        log_pass_failure(file_name_, db_path_);
    }
}

FilmDatabase ProfileStorage::make_film_storage(const std::string& db_path, bool read_only,
                                               bool sync) const {
    FilmDatabase database(db_path, read_only);
    if (read_only || !sync) {
        return database;
    }
    // The sync runs on the connection of the database being returned, so it opens the file,
    // creating it if needed, and the caller goes on with that same connection. When the path was
    // synced before, the returned database is still unopened.
    schema_syncs().run(db_path, [&] {
        log_message(LogLevel::info, " **** ProfileStorage sync schema: %s", db_path.c_str());
        try {
            sqlite::sync_schema(database.connection(), film_schema(), true);
        } catch (const std::exception& error) {
            // Counted as done all the same: the sync is not retried in this process.
            log_message(LogLevel::error, " **** ProfileStorage sync schema error: %s",
                        error.what());
        }
    });
    return database;
}

// Both get_profiles and renumber go through this query, which keeps ordered_index equal to the
// place in the returned list. A filter or sort order changed for one of them alone would break
// that match.
std::vector<ProfileRecord> ProfileStorage::select_film_profiles(FilmDatabase& database) const {
    // Test mode is a bound constant, so that with it every row passes the publication test.
    return sqlite::select(database.connection(), profiles_table(),
                          equals("is_actual", true) && at_least("db_version", -1) &&
                              equals("is_video_enabled", true) &&
                              (equals("is_published", true) || constant(test_mode())),
                          {{"id"}});
}

std::vector<std::string> ProfileStorage::get_profiles() {
    const std::lock_guard lock(lock_);
    std::vector<std::string> ids;
    try {
        // No sync is asked for: a writable storage has had its turn in the constructor, and a
        // read-only one must leave the file as it is.
        FilmDatabase database = make_film_storage(db_path_, read_only_, false);
        for (const ProfileRecord& row : select_film_profiles(database)) {
            ids.push_back(row.id);
        }
    } catch (...) {
        log_message(LogLevel::error, " **** ProfileStorage[%s] Error: %s", file_name_.c_str(),
                    "unknown");
    }
    return ids;
}

// Locks here because get_film_profile does not. The default min_db_version of -1 admits rows with
// the column default 0; passing current_db_version would turn rows in an older format into Error
// 602.
Expected<ProfileInfo> ProfileStorage::get_profile(const std::string& id,
                                                  std::int32_t min_db_version) {
    const std::uint64_t hash = fnv1a64(id);
    const std::lock_guard lock(lock_);
    return get_film_profile(hash, min_db_version);
}

Expected<ProfileInfo> ProfileStorage::get_film_profile(std::uint64_t hash,
                                                       std::int32_t min_db_version) {
    try {
        FilmDatabase database = make_film_storage(db_path_, read_only_, false);
        const std::vector<ProfileRecord> rows =
            sqlite::select(database.connection(), profiles_table(),
                           equals("hash", hash) && equals("is_actual", true) &&
                               at_least("db_version", min_db_version),
                           {{"revision", true}});
        // An empty result has to be answered before front() is used; otherwise the descending sort
        // puts the highest revision first.
        if (rows.empty()) {
            return Error(make_error_code(not_found), "Film profile has not been found...");
        }
        // The result comes from data alone. A column changed on its own, as the maintenance pass
        // does with is_actual, does not show in the returned record.
        return ProfileInfo(decode_record(rows.front().data));
    } catch (...) {
        return operation_failure(file_name_);
    }
}

std::int32_t ProfileStorage::get_ordered_index(const ProfileInfo& record) {
    const std::uint64_t hash = fnv1a64(record.id);
    const std::lock_guard lock(lock_);
    try {
        FilmDatabase database = make_film_storage(db_path_, read_only_, false);
        const std::vector<ProfileRecord> rows =
            sqlite::select(database.connection(), profiles_table(),
                           equals("hash", hash) && equals("is_actual", true));
        return rows.empty() ? -1 : rows.front().ordered_index;
    } catch (...) {
        return -1;
    }
}

// Gives listed rows 0, 1, 2 and so on in id order: with a, b and c listed, dropping b moves c from
// 2 to 1. The rows are all read before the first update, so writing does not disturb the loop. It
// writes once per listed row, and validate_profiles wraps those writes in a transaction.
void ProfileStorage::renumber(FilmDatabase& database) const {
    std::int32_t position = 0;
    for (ProfileRecord row : select_film_profiles(database)) {
        row.ordered_index = position++;
        sqlite::update(database.connection(), profiles_table(), row);
    }
}

// Takes no lock and begins no transaction; validate_profiles calls it with both in place. Success
// is an empty Error, whether the record was stored or found to be current already.
Error ProfileStorage::update_film_profile(FilmDatabase& database, const ProfileInfo& record,
                                          bool force) {
    if (read_only_) {
        return Error(make_error_code(read_only_store), "Profile db is read only");
    }
    try {
        const std::uint64_t hash = fnv1a64(record.id);
        const std::vector<ProfileRecord> current =
            sqlite::select(database.connection(), profiles_table(),
                           equals("hash", hash) && equals("is_actual", true), {{"revision", true}});
        // Only revision, row format and publication are compared. With revision 5 stored at
        // version 1110, a record of revision 4 or 5 with the same is_published is skipped even if
        // its caption differs; revision 6, a changed is_published or force goes on to the write.
        if (!current.empty() &&
            static_cast<std::int32_t>(current.front().revision) >= record.revision &&
            current.front().db_version >= current_db_version &&
            current.front().is_published == record.is_published && !force) {
            log_message(LogLevel::info, " **** ProfileStorage[%s] profile %s is actual",
                        file_name_.c_str(), record.id.c_str());
            return {};
        }
        // Encoded before anything is deleted, so a document that cannot be encoded leaves the
        // stored rows untouched.
        nlohmann::json document;
        record.to_json(document);
        ProfileRecord row;
        row.data = encode_record(document);
        // Clears the way for the new row, taking rows marked not actual as well. With revisions 3,
        // 4 and 6 stored, an update to 5 removes 3 and 4 and leaves 6.
        sqlite::remove(database.connection(), profiles_table().schema(),
                       equals("id", record.id) && at_most("revision", record.revision));
        // Holds until renumber sets the position below; a row the list leaves out, such as one
        // that is not video-enabled, keeps this 0.
        row.ordered_index = 0;
        row.updated_at = now();
        row.id = record.id;
        row.caption = record.caption;
        // Must be the same fnv1a64 of the id that the lookups compute, or they would not find the
        // row.
        row.hash = hash;
        // The column takes the revision modulo 65536, so 65541 is stored as 5; the document in
        // data keeps the full number.
        row.revision = static_cast<std::uint16_t>(record.revision);
        row.is_actual = true;
        row.db_version = current_db_version;
        row.is_published = record.is_published;
        row.is_video_enabled = record.is_video_enabled;
        row.is_photo_enabled = record.is_photo_enabled;
        row.color_type = record.color_type;
        row.film_type = record.film_type;
        sqlite::insert(database.connection(), profiles_table(), row);
        renumber(database);
        log_message(LogLevel::info, " **** ProfileStorage[%s] profile %s is updated",
                    file_name_.c_str(), record.id.c_str());
        return {};
    } catch (...) {
        return operation_failure(file_name_);
    }
}

// Works in two phases, each with its own connection, transaction and failure log. The second runs
// even when the first has thrown, but an empty table ends the pass before either writes.
void ProfileStorage::validate_profiles() {
    try {
        FilmDatabase database = make_film_storage(db_path_, read_only_, true);
        // The empty condition also loads rows that are not actual, which the lookups leave out.
        std::vector<ProfileRecord> rows =
            sqlite::select(database.connection(), profiles_table(), {}, {{"id"}});
        if (rows.empty()) {
            return;
        }
        sqlite::Transaction transaction(database.connection());
        for (ProfileRecord& row : rows) {
            // Its own connection: it reads the file as committed before this pass.
            Expected<ProfileInfo> record = get_film_profile(row.hash, -1);
            std::string path;
            // Not actual until shown otherwise: a record that cannot be read, a tail that leads
            // out of the folder and an unreadable file all leave it false.
            row.is_actual = false;
            // The tail comes from the download tool: it must not lead out of the folder.
            if (record && tail_stays_inside_folder(record->local_path)) {
                path = directory_ + record->local_path;
                // check_file_access tests true when access fails, hence the negation.
                row.is_actual = !check_file_access(path, file_readable);
            }
            sqlite::update(database.connection(), profiles_table(), row);
            if (record && !path.empty() && row.is_actual && record->expand_mode < 0) {
                // When the file cannot be loaded, expand_mode stays at -1 in the stored record, so
                // a later pass tries again.
                const Expected<profiles::MlutDocument> file = profiles::load_mlut_attributes(path);
                if (file) {
                    // Starts from a copy of the decoded record, so that the rewrite keeps its
                    // other fields.
                    ProfileInfo filled = *record;
                    filled.expand_mode = file->get_expand_blending_mode();
                    filled.expand_impact = file->get_expand_impact();
                    // Force is needed because the revision and publication match the stored row,
                    // which would otherwise count as current. Using the pass's own database puts
                    // the rewrite into the open transaction.
                    update_film_profile(database, filled, true);
                }
            }
        }
        transaction.commit();
    } catch (...) {
        log_pass_failure(file_name_, db_path_);
    }
    try {
        // The first phase may have changed is_actual, and with it which rows are listed, so the
        // positions are assigned afresh.
        FilmDatabase database = make_film_storage(db_path_, read_only_, false);
        sqlite::Transaction transaction(database.connection());
        renumber(database);
        transaction.commit();
    } catch (...) {
        log_pass_failure(file_name_, db_path_);
    }
}

}  // namespace talvoren::platform::film

namespace talvoren::platform::print {

// Goes through the protected base constructor, so the print file gets the same sync and
// maintenance pass.
ProfileStorage::ProfileStorage(const std::string& directory, bool read_only)
    : film::ProfileStorage(directory, "print_profiles_1_4.db", read_only) {}

}  // namespace talvoren::platform::print

namespace talvoren::platform {

// Any set bit counts, so a caller can pass a masked flag word as it is: 4 opens read-only just as
// 1 does.
std::shared_ptr<film::ProfileStorage> new_film_profile_storage(const std::string& directory,
                                                               unsigned read_only_flag) {
    return std::make_shared<film::ProfileStorage>(directory, read_only_flag != 0);
}

std::shared_ptr<print::ProfileStorage> new_print_profile_storage(const std::string& directory,
                                                                 unsigned read_only_flag) {
    return std::make_shared<print::ProfileStorage>(directory, read_only_flag != 0);
}

}  // namespace talvoren::platform
