#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/expected.h"

// Strings are UTF-8 throughout the plug-in; UTF-16 is only for the few callers that need it.
// Malformed input (stray or missing continuation bytes, overlong forms, surrogate code points,
// values past U+10FFFF, unpaired UTF-16 surrogates) is rejected, never replaced or passed on.

namespace talvoren {

// Convert the whole text; a malformed sequence gives Error 604 naming its offset.
Expected<std::u16string> checked_wide_from_utf8(std::string_view text);
Expected<std::string> checked_utf8_from_wide(std::u16string_view text);

// Convert up to the first NUL; an empty string when the text is malformed.
std::u16string wide_from_utf8(const std::string& text);
std::string utf8_from_wide(const std::u16string& text);

// Convert exactly `length` bytes, or up to the first NUL when `length` is 0. A null pointer or
// malformed bytes give an empty string.
std::u16string wide_from_utf8_chars(const char* bytes, std::size_t length);

}  // namespace talvoren
