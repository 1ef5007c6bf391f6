#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/expected.h"
#include "platform/fnv1a64.h"

namespace talvoren::states::detail {

// One preset: a display name, an id and a complete effect record.
template <class T>
struct ProfileItem {
    std::string name;  // the selector option's label
    std::string id;    // the selector option's value and the lookup key
    T profile;         // fields the document does not carry keep T's defaults

    template <class Archive>
    void load(Archive& archive, std::uint32_t version);
};

// The presets of one list file. `Name` is the list's name and folder, `Group` names the root
// member that holds the list (and the file).
template <class Item, const char* Name, const char* Group>
struct ProfileList {
    using item_type = Item;
    static constexpr const char* list_name = Name;
    static constexpr const char* list_group = Group;

    std::int32_t revision = 1;  // read and kept, consulted by nothing
    std::string name = Name;
    std::string group_name = Group;
    std::string default_id;
    std::vector<Item> profiles;  // file order: the selector's option order
    // FNV-1a hash of each id -> its position; a later duplicate wins. Empty after a failed
    // load, so that nothing is found in a list that was only partly read.
    std::map<std::uint64_t, std::size_t> id_index;

    // A copy of the item whose id hashes like `id`, or Error 602 with an empty message.
    Expected<Item> find(const std::string& id) const {
        const auto found = id_index.find(fnv1a64(id));
        if (found == id_index.end() || found->second >= profiles.size()) {
            return Error(make_error_code(602), "");
        }
        return profiles[found->second];
    }

    template <class Archive>
    void load(Archive& archive, std::uint32_t version);
};

}  // namespace talvoren::states::detail
