#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/error.h"
#include "states/archive_fwd.h"
#include "states/bloom.h"
#include "states/film.h"
#include "states/film_breath.h"
#include "states/film_damage.h"
#include "states/gate_weave.h"
#include "states/grain.h"
#include "states/halation.h"
#include "states/input.h"
#include "states/output.h"
#include "states/overscan.h"
#include "states/print.h"
#include "states/vignette.h"

namespace talvoren {

namespace platform {
class User;
}
namespace processor {
class StreamInput;
}

class State;

// Completes the profile references of a State (film, print media, camera) before it is saved.
// The profile subsystem supplies it, bound to the user's storages; its result is not consulted.
using ProfileResolver = std::function<Error(State&)>;

// Every setting of every film effect, as one value. It is copied freely: into every parameter
// context call and every kernel, so each copy is a complete, independent snapshot. Only
// `film_damage` and `overscan` carry locks of their own; a State that one thread writes must
// not be copied by another at the same time.
class State {
  public:
    bool enabled = true;
    states::Input input;
    states::FilmProfile film;
    states::FilmCompression film_compression;
    states::Expand expand;
    states::Print print_options;
    states::Grain grain_options;
    states::Halation halation_options;
    states::Bloom bloom_options;
    states::Vignette vignette_options;
    states::FilmDamage film_damage;
    states::FilmBreath film_breath;
    states::Overscan overscan;
    states::GateWeave gate_weave;
    states::Blur blur;                   // never saved
    states::ColorChecker color_checker;  // never saved
    states::Output output;
    states::Export export_options;

    bool operator==(const State&) const = default;

    // The keys of the saved members, in document order (which is not member order).
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);

    // Writes the State as one JSON document {"state": {...}} to `out`. A copy is resolved and
    // written, so this State stays as it is; the document is written to the stream only once
    // it is complete. Error 400 with the exception's text when writing fails, or with
    // "Could not write the state document" when the stream reports a failure.
    Error save_state(std::ostream& out, const ProfileResolver& resolve_profiles = {}) const;
    // The same with the copy's profiles resolved against the user's databases and no colour-space
    // list; a failed resolution still saves.
    Error save_state(std::ostream& out, const platform::User& user) const;

    // Profile resolution: the three profile records from the user's databases and folders and
    // the print-media list, with the flags that come with the chosen profile. A record whose
    // database path would lead out of the container folder is refused with Error 605 naming the
    // id and keeps its old path and `is_exist`. Defined by the GPU profile library.
    Error resolve_film_profile(const std::string& id, const platform::User& user);
    Error resolve_print_profile(const std::string& id, const platform::User& user);
    // Outside the camera source only the id changes, and `input.space` is taken again from
    // `spaces` (by its id) when a list is given.
    Error resolve_camera_profile(const std::string& id, const platform::User& user,
                                 const std::shared_ptr<const processor::StreamInput>& spaces);
    // Film, print, then camera; the first failure ends it (steps done stay applied), and a
    // standard exception comes back as Error 400 with its text.
    Error resolve_profiles(const platform::User& user,
                           const std::shared_ptr<const processor::StreamInput>& spaces);
};

// The process-wide default State, built on first use (thread-safe) and never changed: the
// parameter contexts take their slider defaults and ranges from it.
const State& default_state();

}  // namespace talvoren
