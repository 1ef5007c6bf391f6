#pragma once

#include <memory>
#include <string>

#include "processor/filter.h"
#include "src/platforms/cuda/command.h"

namespace talvoren {

class State;

namespace processor {

class Base;
class Post;

// The whole per-frame effect ("Film Filter"): Base, then Post, each run in place on the
// intermediate it is given. Built, updated and run within one render call:
//
//     auto film = std::make_shared<processor::Film>(command_queue, state, false);
//     film->set_source(source_texture);
//     film->set_destination(destination_texture);
//     film->process();
//
// While the State's master switch is off both stages are skipped and the source is copied to
// the destination unchanged.
class Film : public Filter {
  public:
    // `reserved` has no effect on the pipeline. `mask` is what Base hands its kernels while
    // the overscan gate is off. Kernel constructors' errors propagate.
    Film(const void* command_queue, const State& state, bool reserved,
         const Texture& source = nullptr, const Texture& destination = nullptr,
         const Texture& mask = nullptr, bool wait_until_completed = default_wait_until_completed,
         const std::string& library_path = "");
    ~Film() override;

    // Hands the State to both stages.
    void update(const State& state);
    // Also the unprocessed frame Post's output blend mixes back in.
    void set_source(const Texture& source) override;

  private:
    std::shared_ptr<Base> base;
    std::shared_ptr<Post> post;
};

}  // namespace processor
}  // namespace talvoren
