/*
 * Looks up the profile of a film record for a colour space and runs its three tables over the
 * frame, or copies the frame when they are not all there. Record, space, table kind and profile
 * change together in set_profile(), and setup() and process() both ask has_tables(), so they agree
 * on which case applies. The two derived kernels differ in the record they take from the State,
 * and their update() repeats the lookup.
 */
#include "kernels/film/film_profile_kernel.h"

#include <cmath>

#include "kernels/core/pass_kernel.h"
#include "src/profile_files/payload_key.h"
#include "src/profiles_gpu/profile_caches.h"

namespace talvoren {

namespace {

// The table kind the profile's colour space is converted for.
constexpr std::int32_t film_profile_kind = 2;

// The print medium's record with its compression switched off.
states::FilmProfile without_compression(const states::FilmProfile& print_media) {
    // Works on a copy, so the State's own record keeps its compression setting.
    states::FilmProfile media = print_media;
    media.compression_enabled = false;
    return media;
}

}  // namespace

FilmBaseProfileKernel::FilmBaseProfileKernel(const void* command_queue,
                                             const states::FilmProfile& film,
                                             const StreamSpace& color_space, std::int32_t lut_type,
                                             const Texture& source, const Texture& destination,
                                             bool wait_until_completed,
                                             const std::string& library_path)
    : Kernel(command_queue, "kernel_talvoren_film_profile", source, destination,
             wait_until_completed, library_path) {
    set_profile(film, color_space, lut_type);
}

FilmBaseProfileKernel::~FilmBaseProfileKernel() {
    profile_.reset();
}

void FilmBaseProfileKernel::set_profile(const states::FilmProfile& film,
                                        const StreamSpace& color_space, std::int32_t lut_type) {
    film_ = film;
    color_space_ = color_space;
    lut_type_ = lut_type;
    // The file, the space and the kind decide the lookup. Amount, iso index, compression and paper
    // play no part in it; setup() reads them from film_.
    const states::CLutFile& file = film_.profile;
    profile_ =
        film_profile_cache().get_profile(get_command_queue(), file.get_path(), file.get_cache_dir(),
                                         profiles::profile_payload_key(), color_space_, lut_type_);
}

bool FilmBaseProfileKernel::has_tables() const {
    if (!profile_) {
        return false;
    }
    // setup() dereferences all three tables without further checks, so a single missing one is
    // enough to send process() to the copy.
    for (std::size_t i = 0; i < 3; ++i) {
        const std::shared_ptr<CLutTransform>& clut = profile_->get_clut(i);
        if (!clut || !clut->get_texture()) {
            return false;
        }
    }
    return true;
}

void FilmBaseProfileKernel::setup(CommandEncoder& encoder) {
    if (!has_tables()) {
        return;
    }
    encoder.set(profile_->get_clut(0)->get_texture(), Args::lut0);
    encoder.set(profile_->get_clut(1)->get_texture(), Args::lut1);
    encoder.set(profile_->get_clut(2)->get_texture(), Args::lut2);
    // Also sets the weight below: an index of 0 gives 1, 0.5 gives exp(-0.5), about 0.61, and 1
    // gives exp(-2), about 0.14. The index is squared, so its sign does not matter there.
    const float iso = film_.iso_index;
    encoder.set(range_remap(film_.profile_amount), Args::amount);
    encoder.set(iso, Args::iso_index);
    // The normal table's weight: a Gaussian over the iso index, half a stop its deviation.
    encoder.set(std::exp(-0.5f * (2.0f * iso) * (2.0f * iso)), Args::iso_weight);
    encoder.set(film_.compression_enabled, Args::compression_enabled);
    encoder.set(range_remap(film_.compression_impact), Args::compression_impact);
    encoder.set(film_.compensate_paper, Args::compensate_paper);
}

void FilmBaseProfileKernel::process() {
    if (has_tables()) {
        Kernel::process();
        return;
    }
    // The copy uses the same queue, textures and wait setting as the table pass, so the
    // destination is written in either case.
    PassKernel(get_command_queue(), get_source(), get_destination(), get_wait_until_completed(),
               std::string())
        .process();
}

FilmProfileKernel::FilmProfileKernel(const void* command_queue, const State& state,
                                     const Texture& source, const Texture& destination,
                                     bool wait_until_completed, const std::string& library_path)
    : FilmBaseProfileKernel(command_queue, state.film, state.input.space, film_profile_kind, source,
                            destination, wait_until_completed, library_path) {}

// Needed after a change of the input space as well as of the film record, because the tables are
// looked up for that space.
void FilmProfileKernel::update(const State& state) {
    set_profile(state.film, state.input.space, film_profile_kind);
}

FilmPrintProfileKernel::FilmPrintProfileKernel(const void* command_queue, const State& state,
                                               const Texture& source, const Texture& destination,
                                               bool wait_until_completed,
                                               const std::string& library_path)
    : FilmBaseProfileKernel(command_queue, state.print_options.print_media, state.input.space,
                            film_profile_kind, source, destination, wait_until_completed,
                            library_path) {
    // The base constructor has stored the record with its compression setting as given; this call
    // replaces it with the copy that has compression off. Without it, launches before the next
    // update() would follow the record's setting.
    update(state);
}

void FilmPrintProfileKernel::update(const State& state) {
    set_profile(without_compression(state.print_options.print_media), state.input.space,
                film_profile_kind);
}

}  // namespace talvoren
