#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/error.h"

// Writes profile files for tests and tools; the plug-in only reads them. The packets carry the
// attributes under the file kind's prefix and the items, each qualified so that the XMP parser
// keeps them apart, under the item list.

namespace talvoren::profiles::writer {

enum class Kind { clut, mlut };

// Attribute name after the kind's prefix ("nsid", "nsexpandImpact", ...) and its text.
using Attribute = std::pair<std::string, std::string>;

// The base64 texts of the payloads enciphered one after another as one chain under `key`.
std::vector<std::string> encipher_items(const std::vector<std::vector<std::uint8_t>>& payloads,
                                        const std::vector<std::uint8_t>& key);

// A packet with items 1, 2, ... holding the given texts as they stand.
std::string write_packet(Kind kind, const std::vector<Attribute>& attributes,
                         const std::vector<std::string>& item_texts);

// A CLUT packet with the payload as item 1.
std::string write_clut_packet(const std::vector<Attribute>& attributes,
                              const std::vector<std::uint8_t>& payload,
                              const std::vector<std::uint8_t>& key);

// An MLUT packet with the payloads as items 1, 2, ... of one chain.
std::string write_mlut_packet(const std::vector<Attribute>& attributes,
                              const std::vector<std::vector<std::uint8_t>>& payloads,
                              const std::vector<std::uint8_t>& key);

// Error 605 naming the path when the file cannot be written.
Error write_profile_file(const std::string& path, const std::string& packet);

}  // namespace talvoren::profiles::writer
