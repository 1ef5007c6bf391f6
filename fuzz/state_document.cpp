// A State document ({"state": {...}}, as State::save_state writes it) read back through the
// State's JSON archive. A damaged document must fail with an exception, never crash.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

#include "states/class_versions.h"
#include "states/state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        cereal::JSONInputArchive archive(in);
        talvoren::State state;
        archive(cereal::make_nvp("state", state));
    } catch (const std::exception&) {
        // Refused: what a damaged document should get.
    }
    return 0;
}
