#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/expected.h"
#include "src/profile_files/profile_document.h"

// Loading profile files through their on-disk cache. A cached copy, once in place, is read
// instead of the profile file; refresh_cache parses the file and writes the cache anew.

namespace talvoren::profiles {

// Error 602 when the profile file cannot be opened (or on any exception, with its text), 604
// when it cannot be decoded. A cache that cannot be written is logged; the document is still
// returned.
Expected<ClutDocument> load_clut_file(const std::string& path, const std::vector<std::uint8_t>& key,
                                      const std::string& cache_dir, bool refresh_cache);
Expected<MlutDocument> load_mlut_file(const std::string& path, const std::vector<std::uint8_t>& key,
                                      const std::string& cache_dir, bool refresh_cache);

// The attributes alone: no key and no cache, so the items stay attributes.
Expected<MlutDocument> load_mlut_attributes(const std::string& path);

// Decode a packet, then write the cache when cache_dir is not empty.
Expected<ClutDocument> parse_clut_xmp(const std::string& packet,
                                      const std::vector<std::uint8_t>& key, const std::string& path,
                                      const std::string& cache_dir);
Expected<MlutDocument> parse_mlut_xmp(const std::string& packet,
                                      const std::vector<std::uint8_t>& key, const std::string& path,
                                      const std::string& cache_dir);

// The base every cache file of the document is named from.
std::string clut_cache_file_base(const ClutDocument& document);
std::string mlut_cache_file_base(const MlutDocument& document);

}  // namespace talvoren::profiles
