#pragma once

#include <memory>
#include <string>

#include "src/platforms/cuda/texture_desc.h"

namespace talvoren {

class Kernel;

namespace impl {
struct FilterImlp;
}

// Runs an ordered list of kernels and nested filters from one source texture into one destination
// texture. Each enabled step reads the previous step's result and writes one of two intermediate
// textures used in turn ("ping" and "pong"); the last step writes the destination directly when
// every step ran and source and destination are alike, otherwise the last result is copied into
// the destination. In emplace mode every step writes the destination in place.
//
// Intermediate textures are made on the first run that needs them, kept for the steps of that
// run, and released at its end unless keep_textures is set. Copies share the chain.
class Filter : public std::enable_shared_from_this<Filter> {
  public:
    Filter(const void* command_queue, const Texture& source, const Texture& destination,
           bool wait_until_completed, const std::string& library_path);
    Filter(const Filter& other);
    Filter& operator=(const Filter&) = delete;
    virtual ~Filter();

    // process(false).
    virtual void process();
    // set_source, set_destination, then process(emplace).
    virtual void process(const Texture& source, const Texture& destination, bool emplace);
    // Does nothing without a source. Throws std::runtime_error when a source is set but no
    // destination; texture allocation (texture::memory_exception) and kernel errors pass
    // through.
    virtual void process(bool emplace);
    virtual const Texture& get_source() const;
    virtual const Texture& get_destination() const;
    virtual void set_source(const Texture& source);
    virtual void set_destination(const Texture& destination);

    // Appends a step. `emplace` is handed to a nested filter when it runs.
    void add(const std::shared_ptr<Kernel>& kernel, bool enabled, bool emplace);
    void add(const std::shared_ptr<Filter>& filter, bool enabled, bool emplace);
    // False when the index is outside the list.
    bool set_enabled(int index, bool enabled);
    // Switches the first step holding that very kernel; false when there is none.
    bool set_enabled(const std::shared_ptr<Kernel>& kernel, bool enabled);

    const void* get_command_queue() const;
    // The name, or the type name of Filter when no name was given.
    std::string get_name() const;

  protected:
    std::string name;
    bool keep_textures = false;

  private:
    std::shared_ptr<impl::FilterImlp> impl;
};

}  // namespace talvoren
