#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/film/profile_info.h"

// The documents of the camera profile database's rows. No key is required: a missing one
// leaves its field at the default. A document that is not a JSON object, or a present key of
// the wrong kind, throws.

namespace talvoren::platform::camera {

struct VendorInfo {
    std::string id;
    std::string name;
    std::string caption;
    std::string description;

    void from_json(const nlohmann::json& document);
    void to_json(nlohmann::json& document) const;

    bool operator==(const VendorInfo&) const = default;
};

struct ModelInfo {
    std::string id;
    std::string name;
    std::string caption;
    std::string description;
    std::vector<std::string> formats;
    std::string vendor_id;

    void from_json(const nlohmann::json& document);
    void to_json(nlohmann::json& document) const;

    bool operator==(const ModelInfo&) const = default;
};

// The plug-in only reads these; the rows are written by the download tool.
struct ProfileInfo : ProfileInfoBase {
    std::string vendor_id;
    std::string model_id;
    std::string format_id;

    void from_json(const nlohmann::json& document);

    bool operator==(const ProfileInfo&) const = default;
};

}  // namespace talvoren::platform::camera
