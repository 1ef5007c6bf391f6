/*
 * Times three stages of reading a film profile: parsing its packet from memory, loading its file
 * when the cache folder has been through one load already, and Blowfish decryption alone. The
 * first two set up a Profile on disk before timing, written with the same key they read with.
 * Throughput counts plain payload bytes, not the size of the packet, file or ciphertext.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "src/profile_files/blowfish.h"
#include "src/profile_files/profile_loader.h"
#include "tests/platform/scratch.h"
#include "tests/src/profile_files/profile_writer.h"

namespace talvoren::profiles {
namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes key(32, 0x3c);

Bytes payload(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        // Bits 24 to 31 of the product become the byte, so every run gets the same varied data:
        // index 1 gives 0x9e, and index 2 gives 0x3c once the cast drops the higher bits.
        bytes[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
    }
    return bytes;
}

// A film profile with three lookup-table images of `size` bytes, in a folder of its own.
class Profile {
  public:
    explicit Profile(std::size_t size) {
        std::filesystem::create_directory(cache_);
        packet_ = writer::write_mlut_packet({{"nsid", "film"}, {"nsexpandImpact", "0.5"}},
                                            {payload(size), payload(size), payload(size)}, key);
        if (writer::write_profile_file(path_, packet_)) {
            std::abort();
        }
    }

    const std::string& path() const { return path_; }
    const std::string& cache() const { return cache_; }
    const std::string& packet() const { return packet_; }

  private:
    // Must stay the first member: the initializers of the two paths below read it.
    test::TempFolder folder_;
    std::string cache_ = folder_ / "cache";
    std::string path_ = folder_ / "film.mlut";
    std::string packet_;
};

void BM_ParsePacket(benchmark::State& state) {
    const Profile profile(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto document = parse_mlut_xmp(profile.packet(), key, profile.path(), "");
        benchmark::DoNotOptimize(document);
    }
    // Three images a pass, so an argument of 64 KiB counts as 196,608 bytes.
    state.SetBytesProcessed(state.iterations() * 3 * state.range(0));
}

void BM_CacheHit(benchmark::State& state) {
    const Profile profile(static_cast<std::size_t>(state.range(0)));
    // One untimed load with the same arguments keeps first-load work out of the measurement.
    if (!load_mlut_file(profile.path(), key, profile.cache(), false)) {
        state.SkipWithError("first load failed");
        return;
    }
    for (auto _ : state) {
        auto document = load_mlut_file(profile.path(), key, profile.cache(), false);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(state.iterations() * 3 * state.range(0));
}

void BM_Decipher(benchmark::State& state) {
    Bytes ciphertext;
    Blowfish(key).encrypt_cbc(payload(static_cast<std::size_t>(state.range(0))), ciphertext);
    Bytes clear;
    for (auto _ : state) {
        // The cipher is constructed in every pass, so its key setup is part of the time.
        Blowfish(key).decrypt_cbc(ciphertext, clear);
        benchmark::DoNotOptimize(clear.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ParsePacket)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheHit)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decipher)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvoren::profiles

BENCHMARK_MAIN();
