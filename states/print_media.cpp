/*
 * Builds the ordered list of print media and hands out copies of it. Rebuilding filters a table of
 * media, hashes their ids and then inserts the added profiles; the free functions at the end apply
 * this to one process-wide list. The list's mutex guards the stored entries only, and new contents
 * are assembled before it is taken.
 */
#include "states/print_media.h"

#include <utility>

#include "platform/bundle_paths.h"
#include "platform/files.h"
#include "platform/fnv1a64.h"

namespace talvoren::states {

std::uint64_t string_hash(const std::string& text) {
    return fnv1a64(text);
}

// The hash column stays 0 because rebuild computes it from the id. Row order matters: added
// profiles go in front of the last row, which therefore stays last.
const std::vector<PrintMedia>& builtin_print_media() {
    // Flags: compensate_paper, normalize, iso_adjustable, cineon_print_space, user_storage.
    static const std::vector<PrintMedia> table = {
        {"linear", "Linear", "", 0, true, false, true, false, false, true},
        {"cineon:film-log", "Cineon Film Log", "", 0, true, true, false, false, true, true},
        {"kodak:endura-glossy:paper", "Kodak Endura Glossy Paper", "", 0, true, false, false, false,
         false, true},
    };
    return table;
}

namespace {

// The values are positional: an added profile has compensate_paper, iso_adjustable and
// user_storage on, and builtin, normalize and cineon_print_space off.
PrintMedia added_media(const AddedPrintMedia& from) {
    return {from.id, from.caption, from.path, string_hash(from.id), false, true, false,
            true,    false,        true};
}

// Takes no lock, so a caller passing the shared entries must hold it. Adding A and then B to
// linear, cineon, endura gives linear, cineon, A, B, endura: call order is kept. If the list
// starts empty, the first medium added stays last.
void insert_added(std::vector<PrintMedia>& entries, PrintMedia media) {
    if (entries.empty()) {
        entries.push_back(std::move(media));
    } else {
        entries.insert(entries.end() - 1, std::move(media));
    }
}

}  // namespace

void PrintMediaList::rebuild(const std::vector<PrintMedia>& table, const std::string& bundle_root,
                             const std::vector<AddedPrintMedia>& added) {
    std::vector<PrintMedia> listed;
    for (PrintMedia media : table) {
        // A true result from check_file_access means that the file cannot be read, and the medium
        // is then dropped.
        if (!media.builtin && !media.path.empty() &&
            check_file_access(bundle_root + "/Contents/Resources/mlut/" + media.path,
                              file_readable)) {
            continue;
        }
        media.hash = string_hash(media.id);
        listed.push_back(std::move(media));
    }
    for (const AddedPrintMedia& media : added) {
        insert_added(listed, added_media(media));
    }
    // The file checks are finished by now, so readers wait only for this move.
    std::scoped_lock lock(mutex_);
    entries_ = std::move(listed);
}

void PrintMediaList::add(const std::string& id, const std::string& caption,
                         const std::string& path) {
    PrintMedia media = added_media({id, caption, path});
    std::scoped_lock lock(mutex_);
    insert_added(entries_, std::move(media));
}

std::vector<PrintMedia> PrintMediaList::entries() const {
    std::scoped_lock lock(mutex_);
    return entries_;
}

PrintMediaList& print_media_list_instance() {
    // The list holds a mutex and cannot be moved, so the wrapper fills it in place. This happens
    // within the static's initialization, so no caller gets the list before it is built.
    struct BuiltList {
        PrintMediaList list;
        BuiltList() { list.rebuild(builtin_print_media(), plugin_bundle_path()); }
    };
    static BuiltList instance;
    return instance.list;
}

// Replaces the contents: profiles added earlier disappear unless `added` names them again.
void print_media_list(const std::vector<AddedPrintMedia>& added) {
    print_media_list_instance().rebuild(builtin_print_media(), plugin_bundle_path(), added);
}

void add_print_media(const std::string& id, const std::string& caption, const std::string& path) {
    print_media_list_instance().add(id, caption, path);
}

}  // namespace talvoren::states
