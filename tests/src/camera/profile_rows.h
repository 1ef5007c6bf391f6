#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/camera/profile_info.h"
#include "src/sqlite/connection.h"

// Writes camera profile databases for tests, standing in for the download tool that really
// writes them: the tables come from the file format's DDL in plain SQL and each row from a
// record. The plug-in itself writes no camera rows.

namespace talvoren::test {

// The document the download tool writes for a camera profile; the plug-in only reads it.
nlohmann::json camera_profile_to_json(const platform::camera::ProfileInfo& info);

struct CameraProfileRow {
    bool is_published = true;
    bool is_video_enabled = true;
    std::int32_t db_version = 1110;
    // The FNV-1a hash of the id unless given.
    std::optional<std::uint64_t> hash;
    // The encoded record unless given.
    std::optional<std::vector<std::uint8_t>> data;
};

class CameraDatabaseFile {
  public:
    explicit CameraDatabaseFile(const std::string& path);

    void add_vendor(const platform::camera::VendorInfo& vendor, bool is_published = true,
                    std::optional<std::vector<std::uint8_t>> data = std::nullopt);
    void add_model(const platform::camera::ModelInfo& model, bool is_published = true);
    void add_profile(const platform::camera::ProfileInfo& profile, const CameraProfileRow& row);

    sqlite::Connection& connection() { return connection_; }

  private:
    sqlite::Connection connection_;
};

}  // namespace talvoren::test
