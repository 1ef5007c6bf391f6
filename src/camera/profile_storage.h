#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/expected.h"
#include "src/camera/profile_info.h"
#include "src/sqlite/connection.h"
#include "src/sqlite/schema.h"
#include "src/sqlite/table.h"

// The camera profile database in the user's container folder: vendors, their models and the
// CLUT profiles of each vendor and model, each row with its record MessagePack-encoded in
// `data`. The plug-in opens it read-only: the file is then opened read-only, never created and
// never changed. Opened for writing, the schema is brought up to date once per path and
// process and rows with a stale hash are repaired.

namespace talvoren::platform::camera {

struct ProfileRecord {
    std::uint64_t hash = 0;
    std::string id;
    std::int64_t updated_at = 0;
    std::string caption;
    std::string vendor_id;
    std::string model_id;
    std::string format_id;
    std::int32_t revision = 0;
    bool is_published = false;
    bool is_video_enabled = false;
    bool is_photo_enabled = false;
    std::int32_t db_version = 0;
    sqlite::Blob data;
};

struct VendorRecord {
    std::string id;
    std::string name;
    bool is_published = false;
    std::int64_t updated_at = 0;
    sqlite::Blob data;
};

struct ModelRecord {
    std::string id;
    std::string name;
    bool is_published = false;
    std::int64_t updated_at = 0;
    sqlite::Blob data;
    std::string vendor_id;
};

using FormatRecord = ModelRecord;

// The tables as the file format has them. The `updated_at` default is the time at which the
// definition is built, so it differs from build to build and schema sync ignores it.
struct CameraTables {
    CameraTables();

    sqlite::Table<ProfileRecord> profiles;
    sqlite::Table<VendorRecord> vendors;
    sqlite::Table<ModelRecord> models;
    sqlite::Table<FormatRecord> formats;
    sqlite::Schema schema;
};

class ProfileStorage {
  public:
    // Never fails and never throws: a container folder that cannot be read, a failed schema
    // sync and a failed hash repair are only logged. TALVOREN_TEST_MODE_PROFILES is read here.
    ProfileStorage(const std::string& directory, bool read_only);

    bool is_read_only() const { return read_only_; }
    const std::string& get_directory() const { return directory_; }
    const std::string& get_db_path() const { return db_path_; }

    // Lists in name (vendors, models) or caption (profiles) order; empty on any failure, also
    // when a single row's document cannot be read.
    std::vector<VendorInfo> get_vendors();
    std::vector<ModelInfo> get_models(const std::string& vendor_id);
    // Video-enabled profiles of the vendor and model with db_version >= min_db_version.
    std::vector<ProfileInfo> get_profiles(const std::string& vendor_id, const std::string& model_id,
                                          std::int32_t min_db_version);
    // By the id's hash alone. Error 602 when no row matches, 400 when reading fails.
    Expected<ProfileInfo> get_profile(const std::string& id, std::int32_t min_db_version = -1);

  private:
    // Opens the file (read-only, or read-write creating it) and, when writable, syncs the
    // schema once for the path.
    std::unique_ptr<sqlite::Connection> open(CameraTables& tables) const;
    void repair_hashes();
    sqlite::Condition visible() const;

    bool read_only_;
    std::string directory_;
    std::string db_path_;
    std::mutex mutex_;
    bool test_mode_;
};

}  // namespace talvoren::platform::camera

namespace talvoren::platform {

// A non-zero read_only_flag opens the storage read-only.
std::shared_ptr<camera::ProfileStorage> new_camera_profile_storage(const std::string& directory,
                                                                   unsigned read_only_flag);

}  // namespace talvoren::platform
