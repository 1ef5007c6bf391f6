#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/expected.h"

namespace Exiv2 {
class Value;
}

// The decoded camera (CLUT) and film or print (MLUT) profile files: XMP packets whose attributes
// are kept as Exiv2 values and whose lookup-table items are base64 text enciphered as one
// Blowfish chain.

namespace talvoren::profiles {

extern const std::string clut_attributes_prefix;
extern const std::string mlut_attributes_prefix;
extern const std::string clut_list_prefix;

// The key of payload item `index`, counted from 1.
std::string clut_list_item_key(int index);

// An owned Exiv2 value; copies clone it.
class AttributeValue {
  public:
    explicit AttributeValue(const Exiv2::Value& value);
    AttributeValue(const AttributeValue& other);
    AttributeValue& operator=(const AttributeValue& other);
    AttributeValue(AttributeValue&&) noexcept;
    AttributeValue& operator=(AttributeValue&&) noexcept;
    ~AttributeValue();

    const Exiv2::Value& value() const { return *value_; }
    int type_id() const;
    // Exiv2's text form.
    std::string text() const;

  private:
    std::unique_ptr<Exiv2::Value> value_;
};

// Ordered by the bytes of the full keys.
using Attributes = std::map<std::string, AttributeValue>;

// An attribute read back from a cache file: a plain XMP text value.
AttributeValue text_attribute(const std::string& text);

struct ClutDocument {
    std::string path;
    std::string cache_dir;
    Attributes attributes;
    // Item 1 deciphered; empty without item 1 or without a key.
    std::vector<std::uint8_t> payload;
};

struct MlutDocument {
    std::string path;
    std::string cache_dir;
    Attributes attributes;
    // Items 1 to 3 deciphered, in the order their datums came.
    std::vector<std::vector<std::uint8_t>> payloads;

    std::optional<AttributeValue> get_attribute(const std::string& name) const;
    // "nsexpandBlendingMode" as an integer; 0 when absent.
    std::int32_t get_expand_blending_mode() const;
    // "nsexpandImpact" as a float; 1 when absent.
    float get_expand_impact() const;
    // "nscaption"; empty when absent.
    std::string get_caption() const;
    // "nsid", else a non-empty caption, else the file name of `path` without its extension.
    std::string get_id() const;
};

// Decodes a packet, deciphering its items with `key` (eight zero bytes for an empty key, and
// nothing deciphered at all: every datum is then an attribute). Error 604 when the XMP parser
// rejects the text. Exiv2's exceptions pass through. Decodes run one at a time in the process.
Expected<ClutDocument> decode_clut_packet(const std::string& packet,
                                          const std::vector<std::uint8_t>& key,
                                          const std::string& path, const std::string& cache_dir);
Expected<MlutDocument> decode_mlut_packet(const std::string& packet,
                                          const std::vector<std::uint8_t>& key,
                                          const std::string& path, const std::string& cache_dir);

}  // namespace talvoren::profiles
