/*
 * Loads CLUT and MLUT documents from a profile file by way of a cache directory that holds
 * enciphered payload files and a ".meta" text. Both public loaders hand their own cache reader and
 * parser to load_file, which tries the cache first, then reads the profile file and parses it; the
 * parsers also write the cache after a successful decode. Readers and writers must agree on file
 * base, suffixes and key handling, because a reader rebuilds the names from the profile path and
 * cache directory alone. A cache miss is silent and falls through to the profile file.
 */
#include "src/profile_files/profile_loader.h"

#include <exception>
#include <optional>

#include "platform/files.h"
#include "platform/log.h"
#include "src/profile_files/blowfish.h"
#include "src/profile_files/cache_files.h"

namespace talvoren::profiles {
namespace {

// A payload cache file deciphered with a new chain; a missing file reads as empty.
std::vector<std::uint8_t> read_payload(const std::string& path,
                                       const std::vector<std::uint8_t>& key) {
    // Binary mode keeps the enciphered bytes free of any line-ending translation.
    const std::string enciphered = read_whole_file(path, std::ios::binary).value_or("");
    std::vector<std::uint8_t> clear;
    Blowfish(key_or_zero_key(key))
        .decrypt_cbc(std::vector<std::uint8_t>(enciphered.begin(), enciphered.end()), clear);
    return clear;
}

// The counterpart of read_payload: both pass the key through key_or_zero_key and make a new
// Blowfish for each payload, so a payload file can be deciphered without the others. Changing one
// side alone makes existing cache files unreadable.
std::string encipher(const std::vector<std::uint8_t>& clear, const std::vector<std::uint8_t>& key) {
    std::vector<std::uint8_t> enciphered;
    Blowfish(key_or_zero_key(key)).encrypt_cbc(clear, enciphered);
    return std::string(enciphered.begin(), enciphered.end());
}

// A ".meta" that does not open or does not read is a miss like a missing one, so the next
// parse writes it anew.
std::optional<CacheMeta> read_meta(const std::string& base, bool with_lut_count) {
    const std::optional<std::string> text = read_whole_file(base + ".meta", std::ios::in);
    return text ? parse_cache_meta(*text, with_lut_count) : std::nullopt;
}

// The cached copy, or nothing when the cache holds none that reads back with a payload.
std::optional<ClutDocument> read_clut_cache(const std::string& path,
                                            const std::vector<std::uint8_t>& key,
                                            const std::string& cache_dir) {
    // Built first with just the path and cache directory, because the file base is derived from
    // those two; payload and attributes follow once the files have been read.
    ClutDocument document{path, cache_dir, {}, {}};
    const std::string base = clut_cache_file_base(document);
    // check_file_access yields a true value on failure, so either failed check is a miss. The
    // directory has to be writable too, although this function only reads from it.
    if (check_file_access(cache_dir, file_readable_writable) ||
        check_file_access(base + ".meta", file_readable)) {
        return std::nullopt;
    }
    std::optional<CacheMeta> meta = read_meta(base, false);
    if (!meta) {
        return std::nullopt;
    }
    document.payload = read_payload(base + ".clut", key);
    // An absent ".clut" also ends up here, so a ".meta" without its payload sends the load back to
    // the profile file.
    if (document.payload.empty()) {
        return std::nullopt;
    }
    document.attributes = std::move(meta->attributes);
    return document;
}

std::optional<MlutDocument> read_mlut_cache(const std::string& path,
                                            const std::vector<std::uint8_t>& key,
                                            const std::string& cache_dir) {
    MlutDocument document{path, cache_dir, {}, {}};
    const std::string base = mlut_cache_file_base(document);
    if (check_file_access(cache_dir, file_readable_writable)) {
        return std::nullopt;
    }
    std::optional<CacheMeta> meta = read_meta(base, true);
    if (!meta) {
        return std::nullopt;
    }
    // With a count of 3 this reads ".clut0", ".clut1" and ".clut2", the suffixes parse_mlut_xmp
    // gives out, so a payload's position equals the number in its file name.
    for (std::uint64_t i = 0; i < *meta->lut_count; ++i) {
        document.payloads.push_back(read_payload(base + ".clut" + std::to_string(i), key));
    }
    // A count of 0 leaves the list empty and is treated as a miss.
    if (document.payloads.empty()) {
        return std::nullopt;
    }
    document.attributes = std::move(meta->attributes);
    return document;
}

// Payload files first, the ".meta" that names them last, each renamed into place whole, so a
// reader never meets a half-written file. A failure is logged and costs the caller nothing.
void write_cache(const char* kind, const std::string& path, const std::string& base,
                 const Attributes& attributes,
                 const std::vector<std::pair<std::string, const std::vector<std::uint8_t>*>>& files,
                 std::optional<std::size_t> lut_count, const std::vector<std::uint8_t>& key) {
    try {
        // Made before any file is replaced, so an exception here leaves the existing cache files
        // as they were.
        const std::string meta = cache_meta_text(attributes, lut_count);
        for (const auto& [suffix, payload] : files) {
            if (!replace_file(base + suffix, encipher(*payload, key), std::ios::binary)) {
                log_message(LogLevel::error, " **** %s xmp file %s: cache file %s%s not written",
                            kind, path.c_str(), base.c_str(), suffix.c_str());
                // Stopping before the ".meta" means that, where none existed yet, the next load
                // finds no ".meta" and parses the profile file again.
                return;
            }
        }
        if (!replace_file(base + ".meta", meta, {})) {
            log_message(LogLevel::error, " **** %s xmp file %s: cache file %s.meta not written",
                        kind, path.c_str(), base.c_str());
        }
    } catch (const std::exception& e) {
        const std::string message = format_error_message(
            "%s xmp file %s could not be writen to cache: %s", kind, path.c_str(), e.what());
        log_message(LogLevel::error, " **** %s", message.c_str());
    }
}

// The shared path of both loaders. The two callables take their arguments in different orders:
// read_cache gets the path before the key, parse gets the key before the path. No exception leaves
// this function; each one becomes an Error.
template <class Document, class ReadCache, class Parse>
Expected<Document> load_file(const char* kind, const std::string& path,
                             const std::vector<std::uint8_t>& key, const std::string& cache_dir,
                             bool refresh_cache, ReadCache read_cache, Parse parse) {
    try {
        // refresh_cache skips only this read; parse still writes the cache afterwards. An empty
        // cache_dir turns off the read here and the write in the parsers.
        if (!refresh_cache && !cache_dir.empty()) {
            if (std::optional<Document> cached = read_cache(path, key, cache_dir)) {
                return std::move(*cached);
            }
        }
        std::optional<std::string> content = read_whole_file(path, std::ios::in);
        if (!content) {
            return Error(make_error_code(602),
                         format_error_message("%s xmp file %s could not be opened or found", kind,
                                              path.c_str()));
        }
        // A decode failure is returned by parse as a value and keeps its own code; the handlers
        // below give 602 to exceptions only.
        return parse(*content, key, path, cache_dir);
    } catch (const std::exception& e) {
        return Error(make_error_code(602), e.what());
    } catch (...) {
        return Error(make_error_code(602), "unknown");
    }
}

}  // namespace

// The "clut_" prefix keeps these files apart from the "mlut_" files of the same profile path in
// one cache directory.
std::string clut_cache_file_base(const ClutDocument& document) {
    return cache_file_base(document.cache_dir, "clut_", document.path);
}

std::string mlut_cache_file_base(const MlutDocument& document) {
    return cache_file_base(document.cache_dir, "mlut_", document.path);
}

Expected<ClutDocument> parse_clut_xmp(const std::string& packet,
                                      const std::vector<std::uint8_t>& key, const std::string& path,
                                      const std::string& cache_dir) {
    Expected<ClutDocument> document = decode_clut_packet(packet, key, path, cache_dir);
    // Only a document that decoded is cached; an Error goes straight back to the caller.
    if (document && !cache_dir.empty()) {
        write_cache("clut", path, clut_cache_file_base(*document), document->attributes,
                    {{".clut", &document->payload}}, std::nullopt, key);
    }
    return document;
}

Expected<MlutDocument> parse_mlut_xmp(const std::string& packet,
                                      const std::vector<std::uint8_t>& key, const std::string& path,
                                      const std::string& cache_dir) {
    Expected<MlutDocument> document = decode_mlut_packet(packet, key, path, cache_dir);
    if (document && !cache_dir.empty()) {
        std::vector<std::pair<std::string, const std::vector<std::uint8_t>*>> files;
        for (std::size_t i = 0; i < document->payloads.size(); ++i) {
            // The list points into document->payloads, so the document must stay alive and its
            // payloads unchanged until write_cache returns.
            files.emplace_back(".clut" + std::to_string(i), &document->payloads[i]);
        }
        // The payload count goes into the ".meta", where read_mlut_cache takes it as the number of
        // files to read.
        write_cache("mlut", path, mlut_cache_file_base(*document), document->attributes, files,
                    document->payloads.size(), key);
    }
    return document;
}

Expected<ClutDocument> load_clut_file(const std::string& path, const std::vector<std::uint8_t>& key,
                                      const std::string& cache_dir, bool refresh_cache) {
    return load_file<ClutDocument>("clut", path, key, cache_dir, refresh_cache, read_clut_cache,
                                   parse_clut_xmp);
}

Expected<MlutDocument> load_mlut_file(const std::string& path, const std::vector<std::uint8_t>& key,
                                      const std::string& cache_dir, bool refresh_cache) {
    return load_file<MlutDocument>("mlut", path, key, cache_dir, refresh_cache, read_mlut_cache,
                                   parse_mlut_xmp);
}

Expected<MlutDocument> load_mlut_attributes(const std::string& path) {
    // The empty cache directory rules out both the cache read and the cache write, so each call
    // reads and decodes the profile file itself.
    return load_mlut_file(path, {}, {}, false);
}

}  // namespace talvoren::profiles
