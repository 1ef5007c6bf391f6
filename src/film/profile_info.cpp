/*
 * Packs JSON documents into MessagePack and back, and converts film profiles to and from JSON. The
 * camera storage uses the same decode_record on its rows. Film profiles are read more strictly
 * than camera ones: a core set of keys is required and the rest optional. to_json writes all of
 * the required keys, so its output can be read back.
 */
#include "src/film/profile_info.h"

namespace talvoren::platform {

std::vector<std::uint8_t> encode_record(const nlohmann::json& document) {
    return nlohmann::json::to_msgpack(document);
}

nlohmann::json decode_record(const std::vector<std::uint8_t>& bytes) {
    // The true asks for strict parsing: bytes left over after the document throw, as malformed
    // input does, so a damaged blob is not taken for a shorter record.
    return nlohmann::json::from_msgpack(bytes, true);
}

}  // namespace talvoren::platform

namespace talvoren::platform::film {

ProfileInfo::ProfileInfo(const nlohmann::json& document) {
    // A missing required key throws out of the constructor, so no half-filled profile results.
    from_json(document);
}

void ProfileInfo::from_json(const nlohmann::json& document) {
    // at() throws on a missing key and also on a document that is not an object, so no separate
    // kind check is needed.
    read_value(document.at("id"), id);
    read_value(document.at("author"), author);
    read_value(document.at("caption"), caption);
    read_value(document.at("maintainer"), maintainer);
    read_value(document.at("revision"), revision);
    read_value(document.at("url"), url);
    read_value(document.at("file_size"), file_size);
    read_if_present(document, "download_count", download_count);
    if (const auto found = document.find("exports"); found != document.end()) {
        // Both members or neither: a half record is refused like a missing required key.
        read_value(found->at("count"), exports.count);
        read_value(found->at("files"), exports.files);
    }
    read_if_present(document, "updated_at", updated_at);
    read_value(document.at("datetime"), datetime);
    read_if_present(document, "description", description);
    read_if_present(document, "tags", tags);
    // Cleared so that a path from an earlier read does not survive a document without the key; the
    // other optional fields are not reset.
    local_path.clear();
    read_if_present(document, "local_path", local_path);
    read_if_present(document, "is_published", is_published);
    read_if_present(document, "is_photo_enabled", is_photo_enabled);
    read_if_present(document, "is_video_enabled", is_video_enabled);
    read_if_present(document, "ISO_index", ISO_index);
    read_if_present(document, "expand_mode", expand_mode);
    read_if_present(document, "expand_impact", expand_impact);
    read_if_present(document, "color_type", color_type);
    read_if_present(document, "film_type", film_type);
}

void ProfileInfo::to_json(nlohmann::json& document) const {
    // Starts from an empty object, so keys the caller's document already held are dropped.
    document = nlohmann::json::object();
    document["id"] = id;
    document["url"] = url;
    document["file_size"] = file_size;
    document["revision"] = revision;
    document["updated_at"] = updated_at;
    document["local_path"] = local_path;
    document["caption"] = caption;
    document["description"] = description;
    document["author"] = author;
    document["maintainer"] = maintainer;
    document["tags"] = tags;
    document["is_published"] = is_published;
    document["is_photo_enabled"] = is_photo_enabled;
    document["is_video_enabled"] = is_video_enabled;
    document["download_count"] = download_count;
    document["datetime"] = datetime;
    document["ISO_index"] = ISO_index;
    document["expand_mode"] = expand_mode;
    document["expand_impact"] = static_cast<double>(expand_impact);
    document["color_type"] = color_type;
    document["film_type"] = film_type;
    // Both members go out together because from_json refuses an exports record with only one.
    document["exports"] = {{"count", exports.count}, {"files", exports.files}};
}

}  // namespace talvoren::platform::film
