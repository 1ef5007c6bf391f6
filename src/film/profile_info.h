#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

// The records kept in the profile databases: each row's `data` column holds the record's JSON
// document, MessagePack-encoded. Readers throw the JSON library's errors (a missing required
// key, a value of the wrong kind, invalid MessagePack); the storages turn them into Error 400
// or an empty list.

namespace talvoren::platform {

// The fields film and camera profile records share, in the order of their documents.
struct ProfileInfoBase {
    std::string id;
    std::string url;
    std::uint64_t file_size = 0;
    std::int32_t revision = 0;
    std::int64_t updated_at = 0;
    // Appended to the container folder as it stands; it carries its own leading separator.
    std::string local_path;
    std::string caption;
    std::string description;
    std::string author;
    std::string maintainer;
    std::string tags;
    bool is_published = false;
    bool is_photo_enabled = true;
    bool is_video_enabled = true;

    bool operator==(const ProfileInfoBase&) const = default;
};

// The JSON library's typed conversion, except that a floating-point number the field's type
// cannot hold throws instead of being converted (which would be undefined behaviour).
template <class T>
void read_value(const nlohmann::json& value, T& field) {
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        if (value.is_number_float()) {
            const double number = value.get<double>();
            constexpr double low = static_cast<double>(std::numeric_limits<T>::lowest());
            constexpr double high = static_cast<double>(std::numeric_limits<T>::max());
            // A float takes infinities and NaN as they are; an integer takes neither.
            const bool fits = std::is_floating_point_v<T>
                                  ? std::isinf(number) || !(number < low || number > high)
                                  : number > low - 1.0 && number < high + 1.0;
            if (!fits) {
                throw nlohmann::json::out_of_range::create(
                    406, "number " + value.dump() + " is out of the field's range", &value);
            }
        }
    }
    value.get_to(field);
}

// Reads a key into the field when the document has it; a missing key leaves the field alone.
template <class T>
void read_if_present(const nlohmann::json& document, const char* key, T& field) {
    if (const auto found = document.find(key); found != document.end()) {
        read_value(*found, field);
    }
}

// MessagePack in each value's smallest form (a float as float 32 when that loses nothing).
std::vector<std::uint8_t> encode_record(const nlohmann::json& document);
// Strict: the bytes must be exactly one MessagePack value whose map keys are strings.
nlohmann::json decode_record(const std::vector<std::uint8_t>& bytes);

}  // namespace talvoren::platform

namespace talvoren::platform::film {

struct Exports {
    std::uint32_t count = 0;
    std::uint32_t files = 0;

    bool operator==(const Exports&) const = default;
};

// One film or print profile: an MLUT profile file and its catalogue data.
struct ProfileInfo : ProfileInfoBase {
    std::uint32_t download_count = 0;
    std::int64_t datetime = 0;
    std::uint32_t ISO_index = 0;
    // -1 until taken from the profile file by the maintenance pass.
    std::int32_t expand_mode = -1;
    float expand_impact = 0.0f;
    std::int32_t color_type = 0;
    std::int32_t film_type = 0;
    Exports exports;

    ProfileInfo() = default;
    // The defaults, then from_json.
    explicit ProfileInfo(const nlohmann::json& document);

    // Requires "id", "author", "caption", "maintainer", "revision", "url", "file_size" and
    // "datetime"; every other key is read when present. An "exports" object must hold both
    // "count" and "files".
    void from_json(const nlohmann::json& document);
    // All 22 keys, whatever their values.
    void to_json(nlohmann::json& document) const;

    bool operator==(const ProfileInfo&) const = default;
};

}  // namespace talvoren::platform::film
