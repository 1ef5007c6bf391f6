/*
 * Compares a lower-cased, fixed-length start of the host's name with the supported one.
 */
#include "ofx/host_check.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace talvoren::ofx {
namespace {

constexpr std::string_view supported_host = "davinciresolve";

}  // namespace

std::string normalised_host_name(const std::string& host_name) {
    std::string name = host_name;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // "DaVinciResolveStudio" is cut to "davinciresolve"; "Resolve" becomes "resolve" plus seven
    // NULs and can't match.
    name.resize(supported_host.size());
    return name;
}

bool is_supported_host(const std::string& host_name) {
    return normalised_host_name(host_name) == supported_host;
}

}  // namespace talvoren::ofx
