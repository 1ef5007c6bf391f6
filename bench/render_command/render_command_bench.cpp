// talvoren-render as a user runs it, on a generated 3840 x 2160 night frame in float EXR: the
// whole command (its restart with the decoder limits, loading the bundle, reading, rendering,
// writing and flushing the output), and beside it reading and writing the same file alone, and
// decoding and encoding it in memory without the disk. Times are real time per run;
// "file_bytes" is the size of the input file.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/render/exr_file.h"
#include "tools/render/image_file.h"
#include "tools/render/input_file.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using talvoren::render::RgbaImage;

constexpr int width = 3840;
constexpr int height = 2160;

// Deterministic hash noise, so every run encodes the same file.
float hash_noise(int x, int y) {
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// A dark sky over a darker street with a grain of noise, and a few lamps far above 1.
RgbaImage night_frame() {
    RgbaImage image{width, height, ofxhost::FramePixels(std::size_t{width} * height * 4)};
    struct Lamp {
        float x, y, radius, r, g, b;
    };
    const Lamp lamps[] = {{600, 520, 20, 12, 9, 5},      {1040, 500, 14, 9, 7.5f, 4},
                          {2760, 600, 28, 4, 6, 16},     {3280, 1400, 10, 20, 2, 1.5f},
                          {3400, 1400, 10, 20, 2, 1.5f}, {1920, 360, 44, 3, 3, 3.2f}};
    for (int y = 0; y < height; ++y) {
        float* row = image.row(y);
        for (int x = 0; x < width; ++x) {
            const float v = static_cast<float>(y) / height;
            const float base = 0.015f + 0.03f * (1.0f - v) + 0.01f * hash_noise(x, y);
            float rgb[3] = {base * 0.8f, base * 0.9f, base * 1.3f};
            for (const Lamp& lamp : lamps) {
                const float d = std::hypot(x - lamp.x, y - lamp.y) / lamp.radius;
                const float light = d < 1.0f ? 1.0f : 1.0f / (d * d * d);
                rgb[0] += lamp.r * light;
                rgb[1] += lamp.g * light;
                rgb[2] += lamp.b * light;
            }
            float* p = row + x * 4;
            p[0] = rgb[0];
            p[1] = rgb[1];
            p[2] = rgb[2];
            p[3] = 1.0f;
        }
    }
    return image;
}

// The scratch folder of the run: the input written once, the plug-in's user folder beside it.
struct Scratch {
    Scratch() {
        folder = fs::temp_directory_path() /
                 ("talvoren-render-command-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder / "user");
        ::setenv("TALVOREN_USER_LOCAL", (folder / "user").c_str(), 1);
        input = (folder / "night.exr").string();
        output = (folder / "out.exr").string();
        frame = night_frame();
        talvoren::render::write_image(input, frame, std::nullopt);
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
    std::string input;
    std::string output;
    RgbaImage frame;
};

Scratch& scratch() {
    static Scratch made;
    return made;
}

void run_command(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot start the command");
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the command failed");
    }
}

void set_file_bytes(benchmark::State& state) {
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(scratch().input));
}

void BM_RenderCommand(benchmark::State& state) {
    Scratch& s = scratch();
    for (auto _ : state) {
        run_command({RENDER_COMMAND, s.input, s.output});
    }
    set_file_bytes(state);
}

void BM_ReadExr(benchmark::State& state) {
    Scratch& s = scratch();
    for (auto _ : state) {
        RgbaImage image = talvoren::render::read_image(s.input, 8192);
        benchmark::DoNotOptimize(image.pixels.data());
    }
    set_file_bytes(state);
}

void BM_WriteExr(benchmark::State& state) {
    Scratch& s = scratch();
    for (auto _ : state) {
        talvoren::render::write_image(s.output, s.frame, std::nullopt);
    }
    set_file_bytes(state);
}

void BM_DecodeExr(benchmark::State& state) {
    Scratch& s = scratch();
    const talvoren::render::FileBytes bytes = talvoren::render::read_input_file(s.input, 1u << 30);
    for (auto _ : state) {
        RgbaImage image = talvoren::render::decode_exr(bytes, 8192);
        benchmark::DoNotOptimize(image.pixels.data());
    }
    set_file_bytes(state);
}

void BM_EncodeExr(benchmark::State& state) {
    Scratch& s = scratch();
    for (auto _ : state) {
        std::vector<unsigned char> bytes = talvoren::render::encode_exr(s.frame);
        benchmark::DoNotOptimize(bytes.data());
    }
    set_file_bytes(state);
}

BENCHMARK(BM_RenderCommand)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadExr)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteExr)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeExr)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeExr)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
