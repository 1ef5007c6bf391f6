#include "src/profile_files/profile_document.h"

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <mutex>

#include "platform/base64.h"
#include "platform/file_names.h"
#include "src/profile_files/blowfish.h"

namespace talvoren::profiles {

const std::string clut_attributes_prefix = "Xmp.Talvoren.clutAttributes.undo[1]/rdf:";
const std::string mlut_attributes_prefix = "Xmp.Talvoren.mlutAttributes.undo[1]/rdf:";
const std::string clut_list_prefix = "Xmp.Talvoren.mlutClutList.undo[1]/rdf:";

namespace {

// Exiv2's XMP toolkit, its start and shut-down and its namespace registry are process-wide,
// and the callers that decode hold locks of their own that do not cover each other.
std::mutex& xmp_toolkit_mutex() {
    static std::mutex mutex;
    return mutex;
}

// Decodes under the toolkit lock with a freshly started toolkit; the toolkit's own messages
// go nowhere. Returns the parser's result.
int decode_xmp(const std::string& packet, Exiv2::XmpData& data) {
    std::lock_guard lock(xmp_toolkit_mutex());
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    struct Terminate {
        ~Terminate() { Exiv2::XmpParser::terminate(); }
    } terminate;
    return Exiv2::XmpParser::decode(data, packet);
}

// Walks the datums of a decoded packet: items whose key is in `item_keys` are deciphered with
// one chain and handed to `take_payload`; every other datum becomes an attribute.
template <class Document, class TakePayload>
Expected<Document> decode_packet(const char* kind, const std::vector<std::string>& item_keys,
                                 const std::string& packet, const std::vector<std::uint8_t>& key,
                                 const std::string& path, const std::string& cache_dir,
                                 TakePayload take_payload) {
    Exiv2::XmpData data;
    if (decode_xmp(packet, data) != 0) {
        return Error(
            make_error_code(604),
            format_error_message("%s xmp file %s could not be parsed", kind, path.c_str()));
    }
    Blowfish cipher(key_or_zero_key(key));
    Document document;
    document.path = path;
    document.cache_dir = cache_dir;
    for (const Exiv2::Xmpdatum& datum : data) {
        const std::string datum_key = datum.key();
        if (!key.empty() &&
            std::find(item_keys.begin(), item_keys.end(), datum_key) != item_keys.end()) {
            const std::string text = datum.value().toString();
            std::vector<std::uint8_t> enciphered;
            base64_decode(std::vector<char>(text.begin(), text.end()), enciphered);
            std::vector<std::uint8_t> clear;
            cipher.decrypt_cbc(enciphered, clear);
            take_payload(document, std::move(clear));
            continue;
        }
        document.attributes.insert_or_assign(datum_key, AttributeValue(datum.value()));
    }
    return document;
}

}  // namespace

std::string clut_list_item_key(int index) {
    return clut_list_prefix + "clutList[" + std::to_string(index) + "]";
}

AttributeValue::AttributeValue(const Exiv2::Value& value) : value_(value.clone().release()) {}

AttributeValue::AttributeValue(const AttributeValue& other)
    : value_(other.value_->clone().release()) {}

AttributeValue& AttributeValue::operator=(const AttributeValue& other) {
    if (this != &other) {
        value_.reset(other.value_->clone().release());
    }
    return *this;
}

AttributeValue::AttributeValue(AttributeValue&&) noexcept = default;
AttributeValue& AttributeValue::operator=(AttributeValue&&) noexcept = default;
AttributeValue::~AttributeValue() = default;

int AttributeValue::type_id() const {
    return static_cast<int>(value_->typeId());
}

std::string AttributeValue::text() const {
    return value_->toString();
}

AttributeValue text_attribute(const std::string& text) {
    return AttributeValue(Exiv2::XmpTextValue(text));
}

std::optional<AttributeValue> MlutDocument::get_attribute(const std::string& name) const {
    const auto found = attributes.find(mlut_attributes_prefix + name);
    if (found == attributes.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::int32_t MlutDocument::get_expand_blending_mode() const {
    const auto mode = get_attribute("nsexpandBlendingMode");
    return mode ? static_cast<std::int32_t>(mode->value().toLong(0)) : 0;
}

float MlutDocument::get_expand_impact() const {
    const auto impact = get_attribute("nsexpandImpact");
    return impact ? impact->value().toFloat(0) : 1.0f;
}

std::string MlutDocument::get_caption() const {
    const auto caption = get_attribute("nscaption");
    return caption ? caption->text() : std::string();
}

std::string MlutDocument::get_id() const {
    if (const auto id = get_attribute("nsid")) {
        return id->text();
    }
    std::string caption = get_caption();
    if (!caption.empty()) {
        return caption;
    }
    // "/" is this platform's separator.
    return remove_extension(substring_after_last(path, '/'));
}

Expected<ClutDocument> decode_clut_packet(const std::string& packet,
                                          const std::vector<std::uint8_t>& key,
                                          const std::string& path, const std::string& cache_dir) {
    return decode_packet<ClutDocument>("clut", {clut_list_item_key(1)}, packet, key, path,
                                       cache_dir,
                                       [](ClutDocument& document, std::vector<std::uint8_t> clear) {
                                           document.payload = std::move(clear);
                                       });
}

Expected<MlutDocument> decode_mlut_packet(const std::string& packet,
                                          const std::vector<std::uint8_t>& key,
                                          const std::string& path, const std::string& cache_dir) {
    return decode_packet<MlutDocument>(
        "mlut", {clut_list_item_key(1), clut_list_item_key(2), clut_list_item_key(3)}, packet, key,
        path, cache_dir, [](MlutDocument& document, std::vector<std::uint8_t> clear) {
            document.payloads.push_back(std::move(clear));
        });
}

}  // namespace talvoren::profiles
