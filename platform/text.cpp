/*
 * Converts between UTF-8 and UTF-16 by decoding one code point at a time, checking it and encoding
 * it again. The two checked functions do this work and stop at the first malformed sequence,
 * discarding what they had built. The other three first settle where their input ends, then call a
 * checked function and turn its error into an empty string. The append helpers do no checking, so
 * a code point must be validated before it reaches them.
 */
#include "platform/text.h"

#include <cstring>

namespace talvoren {

namespace {

constexpr char32_t max_code_point = 0x10FFFF;

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}
bool is_surrogate(char32_t code_point) {
    return code_point >= 0xD800 && code_point <= 0xDFFF;
}

Error malformed_utf8(std::size_t offset) {
    return Error(make_error_code(604), format_error_message("malformed UTF-8 at byte %zu", offset));
}

Error malformed_utf16(std::size_t offset) {
    return Error(make_error_code(604),
                 format_error_message("malformed UTF-16 at unit %zu", offset));
}

// Without a NUL, find gives npos and substr clamps it, so the whole text is kept.
std::string_view up_to_nul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}
std::u16string_view up_to_nul(std::u16string_view text) {
    return text.substr(0, text.find(u'\0'));
}

// Above U+FFFF the value becomes a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper
// bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
void append_utf16(std::u16string& out, char32_t code_point) {
    if (code_point < 0x10000) {
        out.push_back(static_cast<char16_t>(code_point));
        return;
    }
    code_point -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code_point >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code_point & 0x3FF)));
}

// Six bits go in each continuation byte and the rest in the lead: U+20AC becomes E2 82 AC.
void append_utf8(std::string& out, char32_t code_point) {
    if (code_point < 0x80) {
        out.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
}

}  // namespace

Expected<std::u16string> checked_wide_from_utf8(std::string_view text) {
    std::u16string out;
    // Enough for any input, since one to three bytes make one unit and four bytes make two.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t code_point = 0;
        // Lowest value that needs this length: C0 80 decodes to 0, below 0x80, and is rejected as
        // overlong.
        char32_t smallest = 0;
        if (lead < 0x80) {
            length = 1;
            code_point = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code_point = lead & 0x1F;
            smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code_point = lead & 0x0F;
            smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code_point = lead & 0x07;
            smallest = 0x10000;
        } else {
            return malformed_utf8(i);
        }
        // Keeps the continuation loop inside the text; i is below the size here, so the
        // subtraction cannot wrap.
        if (text.size() - i < length) {
            return malformed_utf8(i);
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            if (!is_continuation(byte)) {
                return malformed_utf8(i);
            }
            code_point = (code_point << 6) | (byte & 0x3F);
        }
        // Overlong forms would let one character hide behind several spellings.
        if (code_point < smallest || code_point > max_code_point || is_surrogate(code_point)) {
            return malformed_utf8(i);
        }
        append_utf16(out, code_point);
        i += length;
    }
    return out;
}

Expected<std::string> checked_utf8_from_wide(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        char32_t code_point = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // The end test must come first, as it guards both reads of the next unit.
            if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
                return malformed_utf16(i);
            }
            code_point = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // Steps over the low surrogate, which the next round would otherwise report as
            // unpaired.
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return malformed_utf16(i);
        }
        append_utf8(out, code_point);
    }
    return out;
}

// The cut comes before the check, so malformed bytes after the first NUL do not matter.
std::u16string wide_from_utf8(const std::string& text) {
    auto converted = checked_wide_from_utf8(up_to_nul(text));
    return converted ? std::move(converted).value() : std::u16string();
}

std::string utf8_from_wide(const std::u16string& text) {
    auto converted = checked_utf8_from_wide(up_to_nul(text));
    return converted ? std::move(converted).value() : std::string();
}

std::u16string wide_from_utf8_chars(const char* bytes, std::size_t length) {
    if (bytes == nullptr) {
        return {};
    }
    // With a nonzero length, NULs inside the range are converted like other characters; with 0 the
    // bytes must be NUL-terminated.
    const std::string_view text(bytes, length == 0 ? std::strlen(bytes) : length);
    auto converted = checked_wide_from_utf8(text);
    return converted ? std::move(converted).value() : std::u16string();
}

}  // namespace talvoren
