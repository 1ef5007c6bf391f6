#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Base64 with the standard alphabet and '=' padding.

namespace talvoren {

// Lines of line_length / 4 groups, each full line ended by CR LF; the last line ends with CR LF
// only when it is full or the input length is a multiple of 3. A line length below 4 puts CR LF
// after every group.
void base64_encode(const std::vector<std::uint8_t>& input, std::vector<char>& output,
                   int line_length);

// Lenient: every character outside the alphabet ('=', line breaks, blanks, bytes above 127) is
// skipped, and a final group of 2 or 3 characters gives 1 or 2 bytes. Never fails.
void base64_decode(const std::vector<char>& input, std::vector<std::uint8_t>& output);

std::string base64_encode_string(const std::string& input, int line_length);
std::string base64_decode_string(const std::string& input);

}  // namespace talvoren
