/*
 * Converts vendor, model and camera profile records from JSON, and vendors and models back to it
 * under the same keys. Each from_json refuses a non-object first and then reads key by key, so a
 * key of the wrong kind throws with the earlier fields already filled.
 */
#include "src/camera/profile_info.h"

#include <stdexcept>

namespace talvoren::platform::camera {

namespace {

// With no required key, a document of another kind would otherwise read as all defaults.
void require_object(const nlohmann::json& document, const char* record) {
    if (!document.is_object()) {
        throw std::invalid_argument(std::string(record) + " document is not a JSON object");
    }
}

}  // namespace

// Nothing is reset first, so missing keys mean defaults only when the object is fresh, as it is
// for each row ProfileStorage decodes.
void VendorInfo::from_json(const nlohmann::json& document) {
    require_object(document, "vendor");
    read_if_present(document, "id", id);
    read_if_present(document, "name", name);
    read_if_present(document, "caption", caption);
    read_if_present(document, "description", description);
}

void VendorInfo::to_json(nlohmann::json& document) const {
    // nlohmann::json turns a braced list of pairs that each start with a string into an object.
    // The assignment replaces whatever the document held.
    document = {{"id", id}, {"name", name}, {"caption", caption}, {"description", description}};
}

void ModelInfo::from_json(const nlohmann::json& document) {
    require_object(document, "model");
    read_if_present(document, "id", id);
    read_if_present(document, "name", name);
    read_if_present(document, "caption", caption);
    read_if_present(document, "description", description);
    read_if_present(document, "formats", formats);
    read_if_present(document, "vendor_id", vendor_id);
}

void ModelInfo::to_json(nlohmann::json& document) const {
    // An empty formats list is still written, as an empty array.
    document = {{"id", id},           {"name", name},
                {"caption", caption}, {"description", description},
                {"formats", formats}, {"vendor_id", vendor_id}};
}

void ProfileInfo::from_json(const nlohmann::json& document) {
    // The record name serves the message only: an array here throws "camera profile document is
    // not a JSON object".
    require_object(document, "camera profile");
    read_if_present(document, "id", id);
    read_if_present(document, "caption", caption);
    read_if_present(document, "description", description);
    read_if_present(document, "url", url);
    read_if_present(document, "revision", revision);
    read_if_present(document, "file_size", file_size);
    read_if_present(document, "updated_at", updated_at);
    read_if_present(document, "local_path", local_path);
    read_if_present(document, "is_photo_enabled", is_photo_enabled);
    read_if_present(document, "is_published", is_published);
    read_if_present(document, "is_video_enabled", is_video_enabled);
    read_if_present(document, "vendor_id", vendor_id);
    read_if_present(document, "model_id", model_id);
    read_if_present(document, "format_id", format_id);
    read_if_present(document, "author", author);
    read_if_present(document, "maintainer", maintainer);
    read_if_present(document, "tags", tags);
}

}  // namespace talvoren::platform::camera
