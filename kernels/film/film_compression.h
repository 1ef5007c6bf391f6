#pragma once

#include <cstddef>
#include <string>

#include "kernels/core/kernel.h"
#include "states/film.h"
#include "states/state.h"

namespace talvoren {

// The film-compression section's highlight shoulder ("kernel_talvoren_film_compression"), driven
// by a copy of the State's `film_compression` record.
class FilmCompression : public Kernel {
  public:
    struct Args {
        enum : std::size_t { source, destination, impact, range, white_point, color_density };
    };

    FilmCompression(const void* command_queue, const State& state, const Texture& source,
                    const Texture& destination, bool wait_until_completed,
                    const std::string& library_path);
    ~FilmCompression() override;

    // Takes the new State's `film_compression` record for the next launch.
    void update(const State& state);
    void setup(CommandEncoder& encoder) override;

  private:
    states::FilmCompression settings_;
};

}  // namespace talvoren
