#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "kernels/core/kernel.h"
#include "src/profiles_gpu/camera_profile.h"
#include "states/film.h"
#include "states/state.h"
#include "states/stream_space.h"

namespace talvoren {

// Applies a film profile's first three tables to the frame in one pass
// ("kernel_talvoren_film_profile"), with the push/pull, compression and paper settings of a film
// record. The profile comes from the process-wide film profile cache, so kernels rebuilt every
// render find it loaded, and a cache clear leaves the tables in use alive. A profile that is
// missing, has an empty path or lacks one of the three tables copies the source instead: no
// launch ever has a table unbound.
class FilmBaseProfileKernel : public Kernel {
  public:
    struct Args {
        enum : std::size_t {
            source,
            destination,
            lut0,
            lut1,
            lut2,
            amount,
            iso_index,
            iso_weight,
            compression_enabled,
            compression_impact,
            compensate_paper
        };
    };

    FilmBaseProfileKernel(const void* command_queue, const states::FilmProfile& film,
                          const StreamSpace& color_space, std::int32_t lut_type,
                          const Texture& source, const Texture& destination,
                          bool wait_until_completed, const std::string& library_path);
    ~FilmBaseProfileKernel() override;

    // Takes the three and looks the record's profile up again.
    void set_profile(const states::FilmProfile& film, const StreamSpace& color_space,
                     std::int32_t lut_type);

    using Kernel::process;
    void process() override;
    void setup(CommandEncoder& encoder) override;

    // Empty when the file was missing, its path empty, or it could not be loaded.
    const std::shared_ptr<FilmProfile>& get_profile() const { return profile_; }

  private:
    bool has_tables() const;

    states::FilmProfile film_;
    StreamSpace color_space_;
    std::int32_t lut_type_ = 0;
    std::shared_ptr<FilmProfile> profile_;
};

// The negative's profile: the State's `film` record in its input colour space.
class FilmProfileKernel : public FilmBaseProfileKernel {
  public:
    FilmProfileKernel(const void* command_queue, const State& state, const Texture& source,
                      const Texture& destination, bool wait_until_completed,
                      const std::string& library_path);

    void update(const State& state);
};

// The print medium's profile (`print_options.print_media`), always with its compression off:
// the film before it has already placed the highlights.
class FilmPrintProfileKernel : public FilmBaseProfileKernel {
  public:
    FilmPrintProfileKernel(const void* command_queue, const State& state, const Texture& source,
                           const Texture& destination, bool wait_until_completed,
                           const std::string& library_path);

    void update(const State& state);
};

}  // namespace talvoren
