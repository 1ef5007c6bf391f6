#include "platform/preferences_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"

namespace talvoren::platform {

namespace {

using Bytes = std::vector<std::uint8_t>;

Error ensure_folder(const std::string& folder, bool read_only) {
    if (!check_file_access(folder, file_readable)) {
        return {};
    }
    if (read_only) {
        return Error(make_error_code(605),
                     format_error_message("dir %s could not be created", folder.c_str()));
    }
    if (const Error made = make_directories(folder)) {
        return Error(make_error_code(605),
                     format_error_message("dir %s could not be created: %s", folder.c_str(),
                                          made.message().c_str()));
    }
    return {};
}

// Every CR CR LF becomes CR LF, scanning on after each replaced run.
Bytes without_doubled_carriage_returns(const Bytes& bytes) {
    Bytes repaired;
    repaired.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        if (i + 2 < bytes.size() && bytes[i] == 13 && bytes[i + 1] == 13 && bytes[i + 2] == 10) {
            repaired.push_back(13);
            repaired.push_back(10);
            i += 3;
        } else {
            repaired.push_back(bytes[i]);
            ++i;
        }
    }
    return repaired;
}

Error write_bytes(const std::string& path, const Bytes& bytes) {
    utf8::ofstream out;
    out.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out) {
        return Error(make_error_code(602),
                     format_error_message("file %s could not be opened or found", path.c_str()));
    }
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
        return Error(make_error_code(604),
                     format_error_message("file %s could not be written", path.c_str()));
    }
    return {};
}

using nlohmann::json;

// Far deeper than any preferences document. The decoder recurses once per level of nesting, so a
// tampered file nested deeper is refused as undecodable before it can exhaust the stack.
constexpr std::size_t deepest_nesting = 64;

// The decoder's own document builder, with the nesting limit.
class NestingLimitedBuilder {
  public:
    explicit NestingLimitedBuilder(json& document) : builder_(document) {}

    bool null() { return builder_.null(); }
    bool boolean(bool value) { return builder_.boolean(value); }
    bool number_integer(json::number_integer_t value) { return builder_.number_integer(value); }
    bool number_unsigned(json::number_unsigned_t value) { return builder_.number_unsigned(value); }
    bool number_float(json::number_float_t value, const json::string_t& text) {
        return builder_.number_float(value, text);
    }
    bool string(json::string_t& value) { return builder_.string(value); }
    bool binary(json::binary_t& value) { return builder_.binary(value); }
    bool start_object(std::size_t members) {
        enter();
        return builder_.start_object(members);
    }
    bool key(json::string_t& name) { return builder_.key(name); }
    bool end_object() {
        --depth_;
        return builder_.end_object();
    }
    bool start_array(std::size_t elements) {
        enter();
        return builder_.start_array(elements);
    }
    bool end_array() {
        --depth_;
        return builder_.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token, const json::exception& error) {
        return builder_.parse_error(position, token, error);
    }

  private:
    // Thrown as the decoder throws its own parse errors.
    void enter() {
        if (++depth_ > deepest_nesting) {
            throw json::parse_error::create(112, 0,
                                            "MessagePack value nested deeper than " +
                                                std::to_string(deepest_nesting) + " levels",
                                            nullptr);
        }
    }

    nlohmann::detail::json_sax_dom_parser<json> builder_;
    std::size_t depth_ = 0;
};

Expected<json> decode(const Bytes& bytes) {
    try {
        json document;
        NestingLimitedBuilder builder(document);
        json::sax_parse(bytes, &builder, json::input_format_t::msgpack, true);
        return document;
    } catch (const json::exception& error) {
        return Error(make_error_code(604), error.what());
    }
}

}  // namespace

Expected<nlohmann::json> read_preferences_file(const std::string& path, const std::string& folder,
                                               bool read_only) {
    if (Error folder_error = ensure_folder(folder, read_only)) {
        return folder_error;
    }
    utf8::ifstream in;
    in.open(path, std::ios::in | std::ios::binary);
    if (!in) {
        // Missing means "no preferences yet"; present but unopenable must not read as empty,
        // or the next write would replace the user's file.
        if (!check_file_access(path, file_exists)) {
            return check_file_access(path, file_readable);
        }
        return nlohmann::json();
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0) {
        return nlohmann::json();
    }
    Bytes bytes(static_cast<std::size_t>(size));
    in.seekg(0, std::ios::beg);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    if (!in) {
        return Error(make_error_code(604),
                     format_error_message("file %s could not be read", path.c_str()));
    }
    in.close();

    Expected<nlohmann::json> document = decode(bytes);
    if (document) {
        return document;
    }
    const Bytes repaired = without_doubled_carriage_returns(bytes);
    if (repaired == bytes) {
        return document;
    }
    Expected<nlohmann::json> repaired_document = decode(repaired);
    if (!repaired_document) {
        return document;
    }
    if (write_bytes(path, repaired)) {
        log_message(LogLevel::error, "file %s could not be opened or found", path.c_str());
    }
    return repaired_document;
}

Error write_preferences_file(const std::string& path, const nlohmann::json& document) {
    return write_bytes(path, nlohmann::json::to_msgpack(document));
}

}  // namespace talvoren::platform
