#include "src/profile_files/cache_files.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/fnv1a64.h"

namespace talvoren::profiles {
namespace {

// An MLUT packet yields at most three payloads; a larger count only comes from a damaged file.
constexpr std::uint64_t max_lut_count = 3;

}  // namespace

std::string cache_file_base(const std::string& cache_dir, const std::string& prefix,
                            const std::string& path) {
    std::string base = cache_dir;
    if (base.empty() || base.back() != '/') {
        base += '/';
    }
    return base + prefix + std::to_string(fnv1a64(path));
}

std::string cache_meta_text(const Attributes& attributes, std::optional<std::size_t> lut_count) {
    nlohmann::json meta = nlohmann::json::array();
    for (const auto& [key, value] : attributes) {
        meta.push_back({{"key", key}, {"type_id", value.type_id()}, {"value", value.text()}});
    }
    nlohmann::json document = {{"meta", std::move(meta)}};
    if (lut_count) {
        document["lut_count"] = *lut_count;
    }
    return document.dump();
}

std::optional<CacheMeta> parse_cache_meta(std::string_view text, bool with_lut_count) {
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_object()) {
        return std::nullopt;
    }
    CacheMeta result;
    if (with_lut_count) {
        const auto count = document.find("lut_count");
        if (count == document.end() || !count->is_number_unsigned() ||
            count->get<std::uint64_t>() > max_lut_count) {
            return std::nullopt;
        }
        result.lut_count = count->get<std::uint64_t>();
    }
    const auto meta = document.find("meta");
    if (meta == document.end() || !meta->is_array()) {
        return std::nullopt;
    }
    for (const nlohmann::json& element : *meta) {
        if (!element.is_object()) {
            return std::nullopt;
        }
        const auto key = element.find("key");
        const auto value = element.find("value");
        if (key == element.end() || !key->is_string() || value == element.end() ||
            !value->is_string()) {
            return std::nullopt;
        }
        // Exiv2 reads a leading "type=" as an array type and refuses an unknown one.
        try {
            result.attributes.insert_or_assign(key->get<std::string>(),
                                               text_attribute(value->get<std::string>()));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return result;
}

std::optional<std::string> read_whole_file(const std::string& path, std::ios_base::openmode mode) {
    // A folder opens as a stream whose size is nonsense, and a FIFO would block the open.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    utf8::ifstream in(path, mode | std::ios::in);
    if (!in) {
        return std::nullopt;
    }
    // One size query and one read.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    std::string content(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    content.resize(static_cast<std::size_t>(in.gcount()));
    return content;
}

bool replace_file(const std::string& path, std::string_view content, std::ios_base::openmode mode) {
    // Unique between the threads and the processes that write one cache at the same time.
    static std::atomic<unsigned> counter{0};
    const std::string temporary =
        path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter.fetch_add(1));
    {
        utf8::ofstream out(temporary, mode | std::ios::out | std::ios::trunc);
        if (!out) {
            return false;
        }
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace talvoren::profiles
