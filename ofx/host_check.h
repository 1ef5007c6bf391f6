#pragma once

#include <string>

namespace talvoren::ofx {

// The host name as load compares it: lower-cased, then cut or NUL-padded to 14 characters, the
// length of "davinciresolve".
std::string normalised_host_name(const std::string& host_name);

// True for the one host the plug-in runs in: a name that begins with "davinciresolve" in any
// mix of letter case.
bool is_supported_host(const std::string& host_name);

}  // namespace talvoren::ofx
