#pragma once

// The one entry to cereal's JSON archives. Every document of the program is read and written
// through this header, so all of them share rapidjson's settings (NaN and infinities as bare
// words, rapidjson assertions thrown as exceptions, iterative parsing) and the same output
// options.

// The class-version registry is shared by every thread that saves or loads; cereal guards it
// only when asked to.
#define CEREAL_THREAD_SAFE 1

// cereal's own parse flags plus iterative parsing: the recursive parser takes stack for every
// level of nesting, so a tampered preset file nested deep enough would overflow the stack of the
// host's thread instead of failing as a malformed document. Without cereal's full precision:
// that reader of rapidjson 1.1.0 indexes its power table out of bounds for some long numbers
// (a tampered file would crash the host), while documents hold only integers and floats, which
// the normal reader gives back exactly.
#define RAPIDJSON_PARSE_DEFAULT_FLAGS kParseNanAndInfFlag | kParseIterativeFlag

#include <cereal/archives/json.hpp>
#include <cereal/cereal.hpp>
#include <cereal/types/vector.hpp>

namespace talvoren::states {

// The archive's own defaults, spelled out so that documents do not change with the library's.
inline cereal::JSONOutputArchive::Options json_output_options() {
    using Options = cereal::JSONOutputArchive::Options;
    return Options(324, Options::IndentChar::space, 4);
}

}  // namespace talvoren::states

// Records declare one `serialize` template for both directions; their source file defines it
// and instantiates it for the two archives here.
#define TALVOREN_STATES_JSON_VERSIONED(Type)                                  \
    template void Type::serialize(cereal::JSONOutputArchive&, std::uint32_t); \
    template void Type::serialize(cereal::JSONInputArchive&, std::uint32_t);
#define TALVOREN_STATES_JSON(Type)                             \
    template void Type::serialize(cereal::JSONOutputArchive&); \
    template void Type::serialize(cereal::JSONInputArchive&);
