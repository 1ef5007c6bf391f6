#pragma once

#include <exception>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>

#include "platform/error.h"
#include "states/class_versions.h"
#include "states/ranged_value.h"

namespace talvoren::test {

// One document with a key per name-value pair, in argument order, as the program writes it.
template <class... Pairs>
std::string write_json(Pairs&&... pairs) {
    std::ostringstream out;
    {
        cereal::JSONOutputArchive archive(out, states::json_output_options());
        archive(std::forward<Pairs>(pairs)...);
    }
    return out.str();
}

// Reads the pairs from a document; the archive's exception becomes Error 400 with its text.
template <class... Pairs>
Error read_json(const std::string& text, Pairs&&... pairs) {
    try {
        std::istringstream in(text);
        cereal::JSONInputArchive archive(in);
        archive(std::forward<Pairs>(pairs)...);
        return Error();
    } catch (const std::exception& error) {
        return Error(make_error_code(400), error.what());
    }
}

// A hand-written fixture; the editor's final newline is not part of the document.
inline std::string read_fixture(const std::string& relative_path) {
    std::ifstream in(std::string(TALVOREN_STATES_FIXTURES) + "/" + relative_path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string document = text.str();
    if (!document.empty() && document.back() == '\n') {
        document.pop_back();
    }
    return document;
}

// Replaces the one occurrence of `from`; a fixture that lost it is a broken test.
inline std::string replace_once(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at == std::string::npos || text.find(from, at + 1) != std::string::npos) {
        throw std::logic_error("fixture text is not unique: " + from);
    }
    return text.replace(at, from.size(), to);
}

}  // namespace talvoren::test

namespace talvoren::states {

inline void PrintTo(const RangedValue& v, std::ostream* out) {
    *out << "{" << v.value << ", " << v.min << ", " << v.max << ", " << v.remap_min << ", "
         << v.remap_max << "}";
}

}  // namespace talvoren::states
