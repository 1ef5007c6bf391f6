#include "tests/src/camera/profile_rows.h"

#include "platform/fnv1a64.h"

namespace talvoren::test {

namespace {

const char* const camera_ddl = R"sql(
CREATE TABLE vendors (id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL,
  is_published INTEGER DEFAULT 0 NOT NULL, updated_at INTEGER DEFAULT 1700000000 NOT NULL,
  data BLOB NOT NULL);
CREATE TABLE models (id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, vendor_id TEXT NOT NULL,
  is_published INTEGER DEFAULT 0 NOT NULL, updated_at INTEGER DEFAULT 1700000000 NOT NULL,
  data BLOB NOT NULL);
CREATE TABLE formats (id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, vendor_id TEXT NOT NULL,
  is_published INTEGER DEFAULT 0 NOT NULL, updated_at INTEGER DEFAULT 1700000000 NOT NULL,
  data BLOB NOT NULL);
CREATE TABLE profiles (id TEXT PRIMARY KEY NOT NULL, hash INTEGER DEFAULT 0 NOT NULL,
  caption TEXT NOT NULL, is_published INTEGER DEFAULT 0 NOT NULL,
  is_video_enabled INTEGER DEFAULT 0 NOT NULL, is_photo_enabled INTEGER DEFAULT 0 NOT NULL,
  db_version INTEGER DEFAULT 0 NOT NULL, updated_at INTEGER DEFAULT 1700000000 NOT NULL,
  vendor_id TEXT NOT NULL, model_id TEXT NOT NULL, format_id TEXT NOT NULL,
  revision INTEGER NOT NULL, data BLOB NOT NULL);
CREATE INDEX idx_vendor_name ON vendors (name);
CREATE INDEX idx_model_name ON models (name);
CREATE INDEX idx_model_vendor_id ON models (vendor_id);
CREATE INDEX idx_format_name ON formats (name);
CREATE INDEX idx_format_vendor_id ON formats (vendor_id);
CREATE UNIQUE INDEX idx_profile_id ON profiles (vendor_id, model_id, format_id);
CREATE INDEX idx_profile_caption ON profiles (caption);
CREATE INDEX idx_profiles_table_hash ON profiles (hash);
)sql";

std::int64_t flag(bool value) {
    return value ? 1 : 0;
}

void run(sqlite::Connection& connection, const char* sql,
         const std::vector<sqlite::Value>& values) {
    sqlite::Statement statement = connection.prepare(sql);
    statement.bind_all(values);
    statement.run();
}

}  // namespace

nlohmann::json camera_profile_to_json(const platform::camera::ProfileInfo& info) {
    return {{"id", info.id},
            {"url", info.url},
            {"file_size", info.file_size},
            {"revision", info.revision},
            {"updated_at", info.updated_at},
            {"local_path", info.local_path},
            {"caption", info.caption},
            {"description", info.description},
            {"author", info.author},
            {"maintainer", info.maintainer},
            {"tags", info.tags},
            {"is_published", info.is_published},
            {"is_photo_enabled", info.is_photo_enabled},
            {"is_video_enabled", info.is_video_enabled},
            {"vendor_id", info.vendor_id},
            {"model_id", info.model_id},
            {"format_id", info.format_id}};
}

CameraDatabaseFile::CameraDatabaseFile(const std::string& path)
    : connection_(path, sqlite::OpenMode::read_write_create) {
    connection_.execute(camera_ddl);
}

void CameraDatabaseFile::add_vendor(const platform::camera::VendorInfo& vendor, bool is_published,
                                    std::optional<std::vector<std::uint8_t>> data) {
    nlohmann::json document;
    vendor.to_json(document);
    run(connection_, "INSERT INTO vendors (id, name, is_published, data) VALUES (?, ?, ?, ?)",
        {vendor.id, vendor.name, flag(is_published),
         data ? *data : nlohmann::json::to_msgpack(document)});
}

void CameraDatabaseFile::add_model(const platform::camera::ModelInfo& model, bool is_published) {
    nlohmann::json document;
    model.to_json(document);
    run(connection_,
        "INSERT INTO models (id, name, vendor_id, is_published, data) VALUES (?, ?, ?, ?, ?)",
        {model.id, model.name, model.vendor_id, flag(is_published),
         nlohmann::json::to_msgpack(document)});
}

void CameraDatabaseFile::add_profile(const platform::camera::ProfileInfo& profile,
                                     const CameraProfileRow& row) {
    run(connection_,
        "INSERT INTO profiles (id, hash, caption, is_published, is_video_enabled, "
        "is_photo_enabled, db_version, vendor_id, model_id, format_id, revision, data) "
        "VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?)",
        {profile.id, static_cast<std::int64_t>(row.hash.value_or(fnv1a64(profile.id))),
         profile.caption, flag(row.is_published), flag(row.is_video_enabled),
         std::int64_t{row.db_version}, profile.vendor_id, profile.model_id, profile.format_id,
         std::int64_t{profile.revision},
         row.data ? *row.data : nlohmann::json::to_msgpack(camera_profile_to_json(profile))});
}

}  // namespace talvoren::test
