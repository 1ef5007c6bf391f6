#pragma once

#include <cstddef>
#include <string>

#include "src/platforms/cuda/function.h"
#include "src/platforms/cuda/texture_holder.h"

namespace talvoren {

namespace impl {

struct Kernel {
    Texture source;
    Texture destination;
    // The picture region some kernels read; empty unless set_mask gave one.
    Texture mask;
};

}  // namespace impl

// The host side of one GPU kernel: a named kernel of the module with the textures it reads and
// writes. process() binds the source as Args::source and the destination as Args::destination
// (Args::source when there is no source), then calls setup() for the kernel's own arguments, and
// launches over the destination (the source when there is no destination, get_encoder_size()
// when there is neither).
//
// A subclass picks its kernel name in the constructor and overrides setup() to bind its
// arguments after Args::destination:
//
//     class GainKernel : public Kernel {
//     public:
//         GainKernel(const void* queue, const Texture& source, const Texture& destination,
//                    float gain, bool wait_until_completed, const std::string& library_path)
//             : Kernel(queue, "kernel_gain", source, destination, wait_until_completed,
//                      library_path),
//               gain_(gain) {}
//         struct Args { enum : std::size_t { source, destination, gain }; };
//         void setup(CommandEncoder& encoder) override { encoder.set(gain_, Args::gain); }
//     private:
//         float gain_;
//     };
//
// A subclass that overrides one process overload writes `using Kernel::process;` to keep the
// other. Owners of plain Kernel sub-steps fill setup_callback instead of subclassing. A kernel
// object is used by one thread at a time and takes no lock.
class Kernel : public Function {
  public:
    // The arguments process() binds.
    struct Args {
        enum : std::size_t { source, destination };
    };

    // An empty library_path means the bundle's default module.
    Kernel(const void* command_queue, const std::string& kernel_name, const Texture& source,
           const Texture& destination, bool wait_until_completed, const std::string& library_path);
    ~Kernel() override;

    // set_source, set_destination (both virtual), then process().
    virtual void process(const Texture& source, const Texture& destination);
    // One launch. Errors of the launch (module, kernel, CUDA) pass through unchanged.
    virtual void process();
    // Default: calls setup_callback when it is set and drops the size it returns.
    virtual void setup(CommandEncoder& encoder);

    virtual const Texture& get_source() const;
    virtual const Texture& get_destination() const;
    virtual void set_source(const Texture& source);
    virtual void set_destination(const Texture& destination);
    virtual const Texture& get_mask() const;
    // The launch size when neither texture is set. Default: throws std::runtime_error
    // "get_encoder_size must be defined for kernel: " followed by the kernel name.
    virtual CommandEncoder::Size get_encoder_size() const;

    void set_mask(const Texture& mask);

    // Binds a sub-step's extra arguments; its returned size does not change the grid.
    Setup setup_callback;

  private:
    std::shared_ptr<impl::Kernel> impl_;
};

}  // namespace talvoren
