#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "platform/fnv1a64.h"

namespace talvoren::test {

// A preset list as a repository hands it over: its profiles found by the hash of their ids.
template <class List>
List indexed_list(std::string default_id, decltype(List::profiles) profiles) {
    List list;
    list.default_id = std::move(default_id);
    list.profiles = std::move(profiles);
    for (std::size_t i = 0; i < list.profiles.size(); ++i) {
        list.id_index[fnv1a64(list.profiles[i].id)] = i;
    }
    return list;
}

}  // namespace talvoren::test
