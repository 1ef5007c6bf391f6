#include "platform/base64.h"

#include <algorithm>
#include <array>

namespace talvoren {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::int8_t not_in_alphabet = -1;

constexpr std::array<std::int8_t, 256> make_reverse_alphabet() {
    std::array<std::int8_t, 256> reverse{};
    reverse.fill(not_in_alphabet);
    for (int i = 0; i < 64; ++i) {
        reverse[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    }
    return reverse;
}

constexpr std::array<std::int8_t, 256> reverse_alphabet = make_reverse_alphabet();

}  // namespace

void base64_encode(const std::vector<std::uint8_t>& input, std::vector<char>& output,
                   int line_length) {
    output.clear();
    const std::size_t n = input.size();
    const int groups_per_line = line_length / 4;
    int groups_in_line = 0;
    for (std::size_t offset = 0; offset <= n; offset += 3) {
        const std::size_t real = std::min<std::size_t>(3, n - offset);
        if (real > 0) {
            const std::uint32_t triple = (std::uint32_t(input[offset]) << 16) |
                                         (real > 1 ? std::uint32_t(input[offset + 1]) << 8 : 0) |
                                         (real > 2 ? std::uint32_t(input[offset + 2]) : 0);
            output.push_back(alphabet[(triple >> 18) & 0x3F]);
            output.push_back(alphabet[(triple >> 12) & 0x3F]);
            output.push_back(real > 1 ? alphabet[(triple >> 6) & 0x3F] : '=');
            output.push_back(real > 2 ? alphabet[triple & 0x3F] : '=');
            ++groups_in_line;
        }
        if (groups_in_line > 0 && (offset + 3 == n || groups_in_line >= groups_per_line)) {
            output.push_back('\r');
            output.push_back('\n');
            groups_in_line = 0;
        }
    }
}

void base64_decode(const std::vector<char>& input, std::vector<std::uint8_t>& output) {
    output.clear();
    std::uint32_t bits = 0;
    int collected = 0;
    for (char c : input) {
        const std::int8_t value = reverse_alphabet[static_cast<unsigned char>(c)];
        if (value == not_in_alphabet) {
            continue;
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        if (++collected == 4) {
            output.push_back(static_cast<std::uint8_t>(bits >> 16));
            output.push_back(static_cast<std::uint8_t>(bits >> 8));
            output.push_back(static_cast<std::uint8_t>(bits));
            bits = 0;
            collected = 0;
        }
    }
    // A partial group of c values carries c - 1 whole bytes.
    if (collected == 2) {
        output.push_back(static_cast<std::uint8_t>(bits >> 4));
    } else if (collected == 3) {
        output.push_back(static_cast<std::uint8_t>(bits >> 10));
        output.push_back(static_cast<std::uint8_t>(bits >> 2));
    }
}

std::string base64_encode_string(const std::string& input, int line_length) {
    std::vector<char> output;
    base64_encode(std::vector<std::uint8_t>(input.begin(), input.end()), output, line_length);
    return std::string(output.begin(), output.end());
}

std::string base64_decode_string(const std::string& input) {
    std::vector<std::uint8_t> output;
    base64_decode(std::vector<char>(input.begin(), input.end()), output);
    return std::string(output.begin(), output.end());
}

}  // namespace talvoren
