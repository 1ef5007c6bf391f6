#pragma once

// Record headers name the two archives without pulling in cereal and rapidjson; the sources
// that read and write documents include "states/cereal_json.h".
namespace cereal {
class JSONOutputArchive;
class JSONInputArchive;
}  // namespace cereal
