// The damage-type repository's construction: the three patch bundles built from the catalogue
// and their groups made, decoding all 1,600 damage images on every core; and a host's start with
// the real bundles: a fresh process that loads the built bundle and describes the plug-in and its
// filter context, which builds the repository through the default State (the bundles' groups
// wait for their first use). Times are real time in milliseconds per construction or process.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <stdexcept>

#include "assets/damage_catalogue.h"
#include "assets/patch_bundle.h"

extern char** environ;

namespace {

using talvoren::DamageCatalogueEntry;
using talvoren::PatchBundle;

void BM_PatchRepositoryConstruction(benchmark::State& state) {
    std::size_t images = 0;
    for (auto _ : state) {
        images = 0;
        for (const DamageCatalogueEntry& entry : talvoren::damage_catalogue()) {
            const PatchBundle bundle(entry.descriptor, entry.images, entry.image_tag, entry.tags,
                                     512);
            benchmark::DoNotOptimize(bundle.keys());
            images += entry.images->size();
        }
    }
    state.counters["decodes"] = static_cast<double>(images);
}

void BM_PluginLoadAndFirstDescribe(benchmark::State& state) {
    for (auto _ : state) {
        char* const argv[] = {const_cast<char*>(DESCRIBE_PROBE), nullptr};
        pid_t child = 0;
        if (posix_spawn(&child, DESCRIBE_PROBE, nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start the describe probe");
            return;
        }
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the describe probe failed");
            return;
        }
    }
}

}  // namespace

BENCHMARK(BM_PatchRepositoryConstruction)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PluginLoadAndFirstDescribe)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
