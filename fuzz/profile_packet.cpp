// A camera or film profile file's packet, decoded as the loaders decode it: with the payload
// key, so that items are deciphered, and without, as the database maintenance reads attributes.
// Exiv2's exceptions are the loaders' to turn into errors; anything else must not happen.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "src/profile_files/profile_document.h"

namespace {

const std::vector<std::uint8_t> key(32, 0x5a);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace talvoren::profiles;
    const std::string packet(reinterpret_cast<const char*>(data), size);
    try {
        (void)decode_clut_packet(packet, key, "/fuzz/camera.clut", "");
        for (const auto& with_key : {key, std::vector<std::uint8_t>{}}) {
            const auto document = decode_mlut_packet(packet, with_key, "/fuzz/film.mlut", "");
            if (document) {
                // What the film cache and the database maintenance ask of a document.
                (void)document->get_id();
                (void)document->get_expand_impact();
                (void)document->get_expand_blending_mode();
                const MlutDocument copy = *document;
                (void)copy.attributes.size();
            }
        }
    } catch (const std::exception&) {
    }
    return 0;
}
