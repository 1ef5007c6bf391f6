// A preset list file as the bundle ships it (profiles/bloom/index_*.json), read as the
// repository reads it. A damaged file must fail with an error, never crash.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "states/profile_repository.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    talvoren::states::BloomProfileList list;
    talvoren::states::load_profile_list(list, in);
    return 0;
}
