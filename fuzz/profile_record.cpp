// The `data` column of the profile databases, written by the download tool: strict MessagePack
// decoding, then every record reader over the document. Readers either read or throw; a film
// record that reads survives being written, encoded, decoded and read again unchanged.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>
#include <vector>

#include "src/camera/profile_info.h"
#include "src/film/profile_info.h"

namespace {

using namespace talvoren::platform;

std::optional<film::ProfileInfo> read_film(const nlohmann::json& document) {
    try {
        return film::ProfileInfo(document);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

template <class Record>
void read_camera(const nlohmann::json& document) {
    try {
        Record record;
        record.from_json(document);
    } catch (const std::exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::json document;
    try {
        document = decode_record(std::vector<std::uint8_t>(data, data + size));
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    read_camera<camera::VendorInfo>(document);
    read_camera<camera::ModelInfo>(document);
    read_camera<camera::ProfileInfo>(document);

    const std::optional<film::ProfileInfo> record = read_film(document);
    if (!record || std::isnan(record->expand_impact)) {
        return 0;
    }
    nlohmann::json written;
    record->to_json(written);
    const std::optional<film::ProfileInfo> again = read_film(decode_record(encode_record(written)));
    if (!again || !(*again == *record)) {
        std::abort();
    }
    return 0;
}
