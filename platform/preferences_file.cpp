#include "platform/preferences_file.h"

#include <cstdint>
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

Expected<nlohmann::json> decode(const Bytes& bytes) {
    try {
        return nlohmann::json::from_msgpack(bytes, true);
    } catch (const nlohmann::json::exception& error) {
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
