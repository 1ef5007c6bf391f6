/*
 * Chains Base and Post as two steps of one Filter; both follow the State's master switch, and the
 * inherited process() hands the first step's result to the second.
 */
#include "processor/film.h"

#include "processor/base.h"
#include "processor/post.h"
#include "states/state.h"

namespace talvoren::processor {

namespace {

// Positions in the step list, so they must match the order of the add() calls in the constructor.
constexpr int base_step = 0;
constexpr int post_step = 1;

}  // namespace

Film::Film(const void* command_queue, const State& state, bool reserved, const Texture& source,
           const Texture& destination, const Texture& mask, bool wait_until_completed,
           const std::string& library_path)
    : Filter(command_queue, source, destination, wait_until_completed, library_path),
      base(std::make_shared<Base>(command_queue, state, source, destination, wait_until_completed,
                                  library_path)),
      post(std::make_shared<Post>(command_queue, state, source, source, destination, reserved,
                                  wait_until_completed, library_path)) {
    name = "Film Filter";
    add(base, true, true);
    add(post, true, true);
    base->set_mask(mask);
    update(state);
}

Film::~Film() = default;

void Film::set_source(const Texture& source) {
    Filter::set_source(source);
    // The chain hands Post the result of Base as its source, so the untouched frame has to reach
    // the output blend separately.
    post->set_unprocessed_source(source);
}

void Film::update(const State& state) {
    base->update(state);
    post->update(state);
    set_enabled(base_step, state.enabled);
    set_enabled(post_step, state.enabled);
}

}  // namespace talvoren::processor
