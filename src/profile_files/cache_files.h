#pragma once

#include <cstdint>
#include <ios>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/profile_files/profile_document.h"

// The on-disk copy of a decoded profile file: a ".meta" JSON document with the attributes and
// one enciphered file per payload, all named from one base.

namespace talvoren::profiles {

// The cache folder, "/" unless it already ends in one, the prefix and the decimal FNV-1a hash
// of the profile file's path as given.
std::string cache_file_base(const std::string& cache_dir, const std::string& prefix,
                            const std::string& path);

// What a ".meta" holds. An MLUT document has a payload count; a CLUT document has none.
struct CacheMeta {
    Attributes attributes;
    std::optional<std::uint64_t> lut_count;
};

// The compact ".meta" text, members and attributes in byte order. Throws when a value's text is
// not valid UTF-8.
std::string cache_meta_text(const Attributes& attributes, std::optional<std::size_t> lut_count);

// Reads a ".meta" text; nullopt when it is not JSON, or when a member is missing or of another
// type (a "lut_count" is required with `with_lut_count`, and may be at most 3). Every attribute
// comes back as a text value.
std::optional<CacheMeta> parse_cache_meta(std::string_view text, bool with_lut_count);

// The whole file, or nothing when it is not a regular file or cannot be opened.
std::optional<std::string> read_whole_file(const std::string& path, std::ios_base::openmode mode);

// Writes beside `path` and renames over it, so a reader sees the old file or the new one
// whole. False, with nothing left behind, when it cannot.
bool replace_file(const std::string& path, std::string_view content, std::ios_base::openmode mode);

}  // namespace talvoren::profiles
