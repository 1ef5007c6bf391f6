#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "states/stream_space.h"

namespace talvoren::processor {

// The colour spaces a source stream can be declared in, in the order they were added, with a
// default entry that stands in for any index outside the list.
class StreamInput {
  public:
    // The default space is Rec.709 with identity transforms; the list is empty.
    StreamInput();
    virtual ~StreamInput() = default;

    // The entry at `index`; the default space for -1 or any index outside the list.
    virtual const StreamSpace& get_space(std::int64_t index) const;
    // Index of the first entry whose id (respectively name) equals the text byte for byte, or -1.
    virtual std::int64_t find_by_id(const std::string& id) const;
    virtual std::int64_t find_by_name(const std::string& name) const;

    std::size_t space_count() const { return spaces_.size(); }
    void set_default_space(const StreamSpace& space);
    // Appends a copy unless an entry with the same id is listed already; true when appended.
    bool add_space(const StreamSpace& space);

  private:
    StreamSpace default_space_;
    std::vector<StreamSpace> spaces_;
};

}  // namespace talvoren::processor
