/*
 * Runs a list of steps over textures, handing each step's output to the next as input. The
 * textures and steps sit in one FilterImlp record that copies of a Filter share. Callers add
 * steps, switch them and set both textures; process() then picks an output texture for each step
 * that runs, and copies the last result over if it landed elsewhere. A nested filter is entered
 * through its virtual three-argument process(), so overrides of set_source() and process(bool)
 * take part.
 */
#include "processor/filter.h"

#include <cxxabi.h>

#include <array>
#include <cstdlib>
#include <stdexcept>
#include <typeinfo>
#include <vector>

#include "kernels/core/kernel.h"
#include "kernels/core/pass_kernel.h"
#include "src/platforms/cuda/texture_holder.h"

namespace talvoren {

namespace impl {

// One of the two pointers is left null by add(), which is how process() tells a kernel from a
// nested filter. `emplace` is read for nested filters only.
struct Item {
    std::shared_ptr<talvoren::Kernel> kernel;
    std::shared_ptr<Filter> filter;
    bool enabled;
    bool emplace;
};

struct FilterImlp {
    const void* command_queue;
    Texture source;
    Texture destination;
    bool wait_until_completed;
    std::string library_path;
    std::vector<Item> items;
    // 0 ping, 1 pong.
    std::array<Texture, 2> textures;
};

}  // namespace impl

namespace {

// Intermediate textures carry this memory flag; the storage does not interpret it.
constexpr std::uint32_t intermediate_mem_flags = 8;

// typeid names Filter itself, not the object's class, so subclasses without a name all report the
// same text. The mangled name serves when demangling fails.
std::string demangled_filter_type_name() {
    const char* mangled = typeid(Filter).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    if (status != 0 || readable == nullptr) {
        return mangled;
    }
    std::string result(readable);
    // __cxa_demangle returns a malloc'ed buffer, hence free rather than delete.
    std::free(readable);
    return result;
}

// Same extent, channels, format and type. The memory flags are left out: intermediates carry
// flags of their own, and comparing them would make every step allocate a new texture.
bool same_layout(const TextureDesc& a, TextureDesc b) {
    b.mem_flags = a.mem_flags;
    return a == b;
}

bool fits(const Texture& texture, const TextureDesc& desc) {
    return texture && same_layout(texture->get_desc(), desc);
}

}  // namespace

Filter::Filter(const void* command_queue, const Texture& source, const Texture& destination,
               bool wait_until_completed, const std::string& library_path)
    : impl(std::make_shared<impl::FilterImlp>(impl::FilterImlp{
          command_queue, source, destination, wait_until_completed, library_path, {}, {}})) {}

// The copy points at the same FilterImlp, so set_source(), add() or set_enabled() on either object
// changes both. The name and keep_textures are separate from then on.
Filter::Filter(const Filter& other)
    : std::enable_shared_from_this<Filter>(other),
      name(other.name),
      keep_textures(other.keep_textures),
      impl(other.impl) {}

Filter::~Filter() = default;

void Filter::process() {
    process(false);
}

void Filter::process(const Texture& source, const Texture& destination, bool emplace) {
    set_source(source);
    set_destination(destination);
    process(emplace);
}

void Filter::process(bool emplace) {
    impl::FilterImlp& chain = *impl;
    const Texture source = chain.source;
    const Texture destination = chain.destination;
    if (!source) {
        return;
    }
    // Without a destination the result would be left in a texture that is released at the end.
    if (!destination) {
        throw std::runtime_error("Filter[" + get_name() + "] has no destination texture");
    }
    auto copy_into_destination = [&](const Texture& from) {
        PassKernel(chain.command_queue, from, destination, chain.wait_until_completed,
                   chain.library_path)
            .process();
    };
    // Without steps the filter is a plain copy, and source and destination being the same texture
    // needs no work.
    if (chain.items.empty()) {
        if (source != destination) {
            copy_into_destination(source);
        }
        return;
    }

    const TextureDesc source_desc = source->get_desc();
    const TextureDesc destination_desc = destination->get_desc();
    // Intermediates take the layout of whichever end has the smaller get_length(); on a tie the
    // destination's is used.
    TextureDesc desc =
        source->get_length() < destination->get_length() ? source_desc : destination_desc;
    auto make_intermediate = [&](const char* which) {
        TextureDesc intermediate = desc;
        intermediate.label = "Filter[" + get_name() + "] " + which + " texture";
        intermediate.mem_flags = intermediate_mem_flags;
        return TextureHolder::Make(chain.command_queue, intermediate);
    };
    if (emplace) {
        // Both slots name the destination, so steps write it in turn as long as its layout fits
        // `desc`.
        chain.textures = {destination, destination};
    } else if (!fits(chain.textures[0], desc)) {
        chain.textures[0] = make_intermediate("ping");
    }

    const bool alike = same_layout(destination_desc, source_desc);
    const std::size_t last = chain.items.size() - 1;
    Texture current = source;
    std::size_t ran = 0;
    for (const impl::Item& item : chain.items) {
        // A step with nothing to run must not hand on an intermediate it never wrote.
        if (!item.enabled || (!item.kernel && !item.filter)) {
            continue;
        }
        Texture out = chain.textures[ran % 2];
        // `ran` counts executed steps, so it reaches `last` only if none was skipped. With three
        // steps and the middle one off, the third sees ran = 1 and last = 2, writes the second
        // slot, and its result is copied after the loop.
        if (ran == last && alike) {
            out = destination;
        } else if (!fits(out, desc)) {
            // The second texture is made only when a step finds no fitting one in its slot.
            chain.textures[1] = make_intermediate("pong");
            out = chain.textures[1];
        }
        if (item.kernel) {
            item.kernel->process(current, out);
        } else if (item.filter) {
            item.filter->process(current, out, item.emplace);
        }
        current = out;
        ++ran;
    }
    // The result belongs in the destination whatever mode the steps ran in.
    if (current != destination) {
        copy_into_destination(current);
    }
    if (!keep_textures) {
        chain.textures = {};
    }
}

const Texture& Filter::get_source() const {
    return impl->source;
}

const Texture& Filter::get_destination() const {
    return impl->destination;
}

void Filter::set_source(const Texture& source) {
    impl->source = source;
}

void Filter::set_destination(const Texture& destination) {
    impl->destination = destination;
}

void Filter::add(const std::shared_ptr<Kernel>& kernel, bool enabled, bool emplace) {
    impl->items.push_back(impl::Item{kernel, nullptr, enabled, emplace});
}

void Filter::add(const std::shared_ptr<Filter>& filter, bool enabled, bool emplace) {
    impl->items.push_back(impl::Item{nullptr, filter, enabled, emplace});
}

bool Filter::set_enabled(int index, bool enabled) {
    if (index < 0 || static_cast<std::size_t>(index) >= impl->items.size()) {
        return false;
    }
    impl->items[static_cast<std::size_t>(index)].enabled = enabled;
    return true;
}

bool Filter::set_enabled(const std::shared_ptr<Kernel>& kernel, bool enabled) {
    // Items for nested filters hold a null kernel, so a null argument would otherwise match the
    // first of them.
    if (!kernel) {
        return false;
    }
    for (impl::Item& item : impl->items) {
        if (item.kernel == kernel) {
            item.enabled = enabled;
            return true;
        }
    }
    return false;
}

const void* Filter::get_command_queue() const {
    return impl->command_queue;
}

std::string Filter::get_name() const {
    if (!name.empty()) {
        return name;
    }
    static const std::string type_name = demangled_filter_type_name();
    return type_name;
}

}  // namespace talvoren
