#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/fnv1a64.h"
#include "src/sqlite/connection.h"

// A film or print database written with plain SQL from the file format's own DDL, standing in
// for the download tool that really writes these files, so that the storage's schema is checked
// against the format and not against itself.

namespace talvoren::test {

inline const char* const film_ddl = R"sql(
CREATE TABLE profiles ("index" INTEGER UNIQUE PRIMARY KEY NOT NULL,
  ordered_index INTEGER NOT NULL, updated_at INTEGER NOT NULL, id TEXT NOT NULL,
  caption TEXT NOT NULL, hash INTEGER NOT NULL, revision INTEGER NOT NULL,
  is_actual INTEGER DEFAULT 1 NOT NULL, data BLOB NOT NULL, db_version INTEGER DEFAULT 0 NOT NULL,
  is_published INTEGER DEFAULT 0 NOT NULL, is_video_enabled INTEGER DEFAULT 1 NOT NULL,
  is_photo_enabled INTEGER DEFAULT 1 NOT NULL, color_type INTEGER DEFAULT 0 NOT NULL,
  film_type INTEGER DEFAULT 0 NOT NULL);
CREATE TABLE time_keys ("index" INTEGER UNIQUE PRIMARY KEY NOT NULL, instance_id INTEGER NOT NULL,
  updated_at INTEGER NOT NULL, hash INTEGER NOT NULL, time INTEGER NOT NULL);
CREATE TABLE instance ("index" INTEGER UNIQUE PRIMARY KEY NOT NULL, instance_id INTEGER NOT NULL,
  updated_at INTEGER NOT NULL, hash INTEGER NOT NULL);
CREATE INDEX idx_profiles_table_id ON profiles (id, revision);
CREATE INDEX idx_profiles_table_ordered_index ON profiles (ordered_index);
CREATE INDEX idx_profiles_table_hash ON profiles (hash);
CREATE INDEX idx_profiles_table_db_version ON profiles (db_version);
CREATE INDEX idx_profiles_actual ON profiles (hash, is_actual, db_version);
CREATE INDEX idx_time_keys_time ON time_keys (instance_id, time);
CREATE INDEX idx_instance ON instance ("index");
CREATE INDEX idx_instance_hash ON instance (hash);
)sql";

// A film record document with every required key, published as its row says.
inline nlohmann::json film_document(const std::string& id, int revision, bool is_published = true) {
    return {{"id", id},          {"author", "a"},        {"caption", "Caption " + id},
            {"maintainer", "m"}, {"revision", revision}, {"url", "u"},
            {"file_size", 1},    {"datetime", 2},        {"is_published", is_published}};
}

struct FilmRow {
    FilmRow(std::string id_, int revision_ = 1, bool is_published_ = true,
            bool is_video_enabled_ = true, bool is_actual_ = true, int db_version_ = 1110,
            std::vector<std::uint8_t> data_ = {}, int ordered_index_ = 0)
        : id(std::move(id_)),
          revision(revision_),
          is_published(is_published_),
          is_video_enabled(is_video_enabled_),
          is_actual(is_actual_),
          db_version(db_version_),
          data(std::move(data_)),
          ordered_index(ordered_index_) {}

    std::string id;
    int revision;
    bool is_published;
    bool is_video_enabled;
    bool is_actual;
    int db_version;
    // The row's `data`; empty for film_document(id, revision).
    std::vector<std::uint8_t> data;
    int ordered_index;
};

class FilmDatabaseFile {
  public:
    explicit FilmDatabaseFile(const std::string& path)
        : connection_(path, sqlite::OpenMode::read_write_create) {
        connection_.execute(film_ddl);
    }

    void add(const FilmRow& row) {
        const std::vector<std::uint8_t> data =
            row.data.empty()
                ? nlohmann::json::to_msgpack(film_document(row.id, row.revision, row.is_published))
                : row.data;
        sqlite::Statement insert = connection_.prepare(
            "INSERT INTO profiles (ordered_index, updated_at, id, caption, hash, revision, "
            "is_actual, data, db_version, is_published, is_video_enabled) "
            "VALUES (?, 5, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        insert.bind_all({std::int64_t{row.ordered_index}, row.id, "Caption " + row.id,
                         static_cast<std::int64_t>(fnv1a64(row.id)), std::int64_t{row.revision},
                         std::int64_t{row.is_actual}, data, std::int64_t{row.db_version},
                         std::int64_t{row.is_published}, std::int64_t{row.is_video_enabled}});
        insert.run();
    }

    sqlite::Connection& connection() { return connection_; }

  private:
    sqlite::Connection connection_;
};

}  // namespace talvoren::test
