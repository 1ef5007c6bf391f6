/*
 * Keeps an ordered list of stream spaces and resolves them by index, id or name. Both searches
 * share one linear scan that answers -1 for no match, and get_space turns that -1 into the default
 * space, so a search result can be passed on unchecked.
 */
#include "processor/stream_input.h"

#include <algorithm>

namespace talvoren::processor {

namespace {

template <class Field>
std::int64_t index_where(const std::vector<StreamSpace>& spaces, Field field,
                         const std::string& text) {
    const auto found = std::find_if(spaces.begin(), spaces.end(),
                                    [&](const StreamSpace& space) { return space.*field == text; });
    return found == spaces.end() ? -1 : static_cast<std::int64_t>(found - spaces.begin());
}

}  // namespace

StreamInput::StreamInput() : default_space_(default_stream_space()) {}

const StreamSpace& StreamInput::get_space(std::int64_t index) const {
    if (index < 0 || static_cast<std::uint64_t>(index) >= spaces_.size()) {
        return default_space_;
    }
    // The reference points into the list, so it holds only until an add_space call makes the
    // vector grow.
    return spaces_[static_cast<std::size_t>(index)];
}

std::int64_t StreamInput::find_by_id(const std::string& id) const {
    return index_where(spaces_, &StreamSpace::id, id);
}

std::int64_t StreamInput::find_by_name(const std::string& name) const {
    return index_where(spaces_, &StreamSpace::name, name);
}

// Does not list the space: find_by_id sees it only after add_space.
void StreamInput::set_default_space(const StreamSpace& space) {
    default_space_ = space;
}

bool StreamInput::add_space(const StreamSpace& space) {
    if (find_by_id(space.id) != -1) {
        return false;
    }
    spaces_.push_back(space);
    return true;
}

}  // namespace talvoren::processor
