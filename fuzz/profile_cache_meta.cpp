// A profile cache's ".meta" file as the loaders read it. A damaged file must read as nothing
// (a cache miss), never crash; one that reads must write back to a text that reads the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "src/profile_files/cache_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace talvoren::profiles;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (bool with_lut_count : {false, true}) {
        const auto meta = parse_cache_meta(text, with_lut_count);
        if (!meta) {
            continue;
        }
        const auto again =
            parse_cache_meta(cache_meta_text(meta->attributes, meta->lut_count), with_lut_count);
        if (!again || again->lut_count != meta->lut_count ||
            again->attributes.size() != meta->attributes.size()) {
            std::abort();
        }
        for (auto a = meta->attributes.begin(), b = again->attributes.begin();
             a != meta->attributes.end(); ++a, ++b) {
            if (a->first != b->first || a->second.text() != b->second.text()) {
                std::abort();
            }
        }
    }
    return 0;
}
