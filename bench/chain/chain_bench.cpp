// processor::Film as the render driver runs it, with every section of the chain available and on
// (camera, film and print profiles written to a scratch folder first), on a frame of each size.
// BM_WholeChain is the time per frame beside the bytes its launches move and a same-size frame's
// copy rate (bench/support/frame_bench.h). BM_SectionShare times the chain with one section
// switched off against the whole chain, frame by frame in turn, and reports the section's share
// of the whole chain's time ("share", 0..1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/frame_bench.h"
#include "bench/support/frame_sizes.h"
#include "bench/support/frames.h"
#include "bench/support/texture_copy.h"
#include "processor/film.h"
#include "states/state.h"
#include "tests/processor/whole_chain_state.h"

namespace talvoren::bench {
namespace {

const std::string& profile_folder() {
    static const std::string folder = [] {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / "talvoren-chain-bench";
        std::filesystem::create_directories(path);
        test::write_chain_profiles(path.string());
        return path.string();
    }();
    return folder;
}

struct Section {
    const char* name;
    void (*off)(State&);
};

const std::vector<Section>& sections() {
    static const std::vector<Section> all{
        {"camera", [](State& s) { s.input.camera.enabled = false; }},
        {"defringe", [](State& s) { s.input.ca_reduction.enabled = false; }},
        {"compression", [](State& s) { s.film_compression.enabled = false; }},
        {"halation", [](State& s) { s.halation_options.enabled = false; }},
        {"bloom", [](State& s) { s.bloom_options.enabled = false; }},
        {"gate", [](State& s) { s.overscan.enabled = false; }},
        {"grain", [](State& s) { s.grain_options.enabled = false; }},
        {"print", [](State& s) { s.print_options.enabled = false; }},
        {"film profile", [](State& s) { s.film.enabled = false; }},
        {"expand", [](State& s) { s.expand.enabled = false; }},
        {"colour head", [](State& s) { s.print_options.color_head.enabled = false; }},
        {"damage", [](State& s) { s.film_damage.enabled = false; }},
        {"gate weave", [](State& s) { s.gate_weave.enabled = false; }},
        {"false colours", [](State& s) { s.output.false_colors.enabled = false; }},
        {"clipping", [](State& s) { s.output.clipping_colors.enabled = false; }},
    };
    return all;
}

// One frame through the chain of `settings`, from source into destination.
void film_frame(const State& settings, const Texture& source, const Texture& destination) {
    auto film = std::make_shared<processor::Film>(stream(), settings, false);
    film->set_source(source);
    film->set_destination(destination);
    film->process();
}

void BM_WholeChain(benchmark::State& state) {
    const State settings = test::everything_on(profile_folder());
    const Texture source = hdr_frame(state);
    const Texture destination = blank_like(source);
    run_frames(state, [&] { film_frame(settings, source, destination); });
}

void BM_SectionShare(benchmark::State& state) {
    const Section& section = sections()[static_cast<std::size_t>(state.range(2))];
    state.SetLabel(section.name);
    const State whole = test::everything_on(profile_folder());
    State without = whole;
    section.off(without);
    const Texture source = hdr_frame(state);
    const Texture destination = blank_like(source);
    const auto seconds = [&](const State& settings) {
        const auto start = std::chrono::steady_clock::now();
        film_frame(settings, source, destination);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    film_frame(whole, source, destination);
    film_frame(without, source, destination);
    double whole_seconds = 0.0;
    double without_seconds = 0.0;
    for (auto _ : state) {
        whole_seconds += seconds(whole);
        without_seconds += seconds(without);
    }
    state.counters["share"] = whole_seconds > 0.0 ? 1.0 - without_seconds / whole_seconds : 0.0;
}

void at_sizes_and_sections(benchmark::internal::Benchmark* benchmark) {
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) {
        for (std::size_t i = 0; i < sections().size(); ++i) {
            benchmark->Args({width, height, static_cast<std::int64_t>(i)});
        }
    }
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}

void BM_TextureCopy(benchmark::State& state) {
    texture_copy(state);
}

BENCHMARK(BM_TextureCopy)->Apply(at_frame_sizes);
BENCHMARK(BM_WholeChain)->Apply(at_frame_sizes);
BENCHMARK(BM_SectionShare)->Apply(at_sizes_and_sections);

}  // namespace
}  // namespace talvoren::bench

BENCHMARK_MAIN();
