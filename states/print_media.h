#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace talvoren::states {

// One print medium the print stage can render onto.
struct PrintMedia {
    std::string id;          // "linear"
    std::string caption;     // display name
    std::string path;        // MLUT file under <bundle>/Contents/Resources/mlut/, or empty
    std::uint64_t hash = 0;  // string_hash of `id`, set when the entry is listed
    bool builtin = false;    // listed without a file check
    bool compensate_paper = false;
    bool normalize = false;
    bool iso_adjustable = false;
    bool cineon_print_space = false;
    bool user_storage = false;

    bool operator==(const PrintMedia&) const = default;
};

// A print profile as the list takes it: its identifier, caption and MLUT file.
struct AddedPrintMedia {
    std::string id;
    std::string caption;
    std::string path;
};

// The standard string hash of identifiers: 64-bit FNV-1a.
std::uint64_t string_hash(const std::string& text);

// linear, cineon:film-log, kodak:endura-glossy:paper.
const std::vector<PrintMedia>& builtin_print_media();

// The ordered list of print media: the built-in ones and the print profiles added at run time,
// which collect before the last built-in medium. The film print context fills and reads it on
// the parameter thread while render threads may read it, so it keeps its own lock and hands
// out copies.
class PrintMediaList {
  public:
    // Starts over from `table`: a medium that is built in or has no file is listed; one with a
    // file only when <bundle_root>/Contents/Resources/mlut/<path> can be read. Then `added` go
    // in, in order, as `add` puts them. One step under the lock: a reader sees the list before
    // or after, never the built-in media alone in between.
    void rebuild(const std::vector<PrintMedia>& table, const std::string& bundle_root,
                 const std::vector<AddedPrintMedia>& added = {});

    // A print profile from the print-profile storage: appended to an empty list, otherwise
    // inserted before the last entry. No file check.
    void add(const std::string& id, const std::string& caption, const std::string& path);

    std::vector<PrintMedia> entries() const;

  private:
    mutable std::mutex mutex_;
    std::vector<PrintMedia> entries_;
};

// The process-wide list, built on first use from the built-in media under the bundle root.
PrintMediaList& print_media_list_instance();

// Resets the process-wide list to the built-in media followed by `added`, in one step.
void print_media_list(const std::vector<AddedPrintMedia>& added = {});

// Adds a print profile (its identifier, caption and file) to the process-wide list.
void add_print_media(const std::string& id, const std::string& caption, const std::string& path);

}  // namespace talvoren::states
