#include "src/profile_files/payload_key.h"

#include <string_view>

#include "platform/bundle_paths.h"
#include "platform/environment.h"
#include "platform/files.h"

namespace talvoren::profiles {
namespace {

constexpr std::size_t key_bytes = 32;

int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Read before any host call, as every other start-up value is.
[[maybe_unused]] const std::vector<std::uint8_t>& key_at_start_up = profile_payload_key();

}  // namespace

const std::vector<std::uint8_t>& profile_payload_key() {
    static const std::vector<std::uint8_t> key = read_payload_key_file(payload_key_file_path());
    return key;
}

std::string payload_key_file_path() {
    const std::string named = get_env_utf8("TALVOREN_PROFILE_KEY_FILE");
    return named.empty() ? plugin_bundle_path() + "/Contents/Resources/profile_payload.key" : named;
}

std::vector<std::uint8_t> read_payload_key_file(const std::string& path) {
    utf8::ifstream in(path, std::ios::binary);
    // One byte more than the longest valid file tells a longer file from a valid one.
    char text[2 * key_bytes + 3];
    in.read(text, sizeof text);
    std::string_view digits(text, in ? sizeof text : static_cast<std::size_t>(in.gcount()));
    if (digits.ends_with("\r\n")) {
        digits.remove_suffix(2);
    } else if (digits.ends_with('\n')) {
        digits.remove_suffix(1);
    }
    if (digits.size() != 2 * key_bytes) {
        return {};
    }
    std::vector<std::uint8_t> key(key_bytes);
    for (std::size_t i = 0; i < key_bytes; ++i) {
        const int high = hex_digit(digits[2 * i]);
        const int low = hex_digit(digits[2 * i + 1]);
        if (high < 0 || low < 0) {
            return {};
        }
        key[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return key;
}

}  // namespace talvoren::profiles
