#pragma once

#include <cstddef>

#include "kernels/core/kernel.h"

namespace talvoren {

// The inverse mask of the bloom emitter: where the thresholded glow is absent, widely blurred
// ("kernel_glowReveresedEdges", then a FastBlur of `radius` in place). It tells how far a pixel
// lies from the emitting areas, at the scale of the radius. Needs a source and a destination.
class FilmBloomInverseMask : public Kernel {
  public:
    struct Args {
        enum : std::size_t { source, destination, reversed };
    };

    // Always built on the default wait flag and the default module, whatever the last two
    // arguments say: the emitter passes its own there.
    FilmBloomInverseMask(const void* command_queue, float radius, const Texture& source,
                         const Texture& destination, bool wait_until_completed,
                         const std::string& library_path);
    ~FilmBloomInverseMask() override;

    using Kernel::process;
    void process() override;

  private:
    float radius_;
};

}  // namespace talvoren
