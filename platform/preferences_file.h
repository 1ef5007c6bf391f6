#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/error.h"
#include "platform/expected.h"

// The preferences file holds one MessagePack value (despite the ".json" name): a map from
// preference names to values. A missing or empty file stands for a null document.

namespace talvoren::platform {

// Reads and decodes the whole file. The folder is checked first: a read-only caller gets 605
// when it is missing, a writable one creates it (605 when that fails). A file that exists but
// cannot be opened gives 605; one that does not decode gives 604 with the decoder's text.
// A file whose CR LF pairs were turned into CR CR LF by a text-mode writer is repaired and
// written back, but only when it does not decode as it is: a valid document is never altered.
Expected<nlohmann::json> read_preferences_file(const std::string& path, const std::string& folder,
                                               bool read_only);

// Rewrites the whole file; 602 when it cannot be opened.
Error write_preferences_file(const std::string& path, const nlohmann::json& document);

}  // namespace talvoren::platform
