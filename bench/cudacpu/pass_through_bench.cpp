// A pass-through kernel over a 3840 x 2160 float RGBA texture (texture read, surface write)
// against a plain copy of the same bytes on all threads (bench/support/copy_rate.h). "vs_copy"
// is the kernel's time over the copy's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include <cuda.h>
#include <cuda_runtime_api.h>

#include "bench/support/copy_rate.h"

namespace {

constexpr int width = 3840;
constexpr int height = 2160;
constexpr std::size_t texel_bytes = 16;
constexpr std::size_t frame_bytes = std::size_t{width} * height * texel_bytes;

void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "cudacpu_bench: %s failed\n", what);
        std::exit(1);
    }
}

struct Frame {
    Frame() {
        const cudaChannelFormatDesc format =
            cudaCreateChannelDesc(32, 32, 32, 32, cudaChannelFormatKindFloat);
        require(cudaMallocArray(&source, &format, width, height, cudaArraySurfaceLoadStore) ==
                        cudaSuccess &&
                    cudaMallocArray(&destination, &format, width, height,
                                    cudaArraySurfaceLoadStore) == cudaSuccess,
                "cudaMallocArray");
        const std::vector<float> texels(frame_bytes / sizeof(float), 0.5f);
        require(
            cudaMemcpy2DToArray(source, 0, 0, texels.data(), width * texel_bytes,
                                width * texel_bytes, height, cudaMemcpyHostToDevice) == cudaSuccess,
            "upload");
        cudaResourceDesc resource{};
        resource.resType = cudaResourceTypeArray;
        resource.res.array.array = source;
        cudaTextureDesc sampler{};
        sampler.addressMode[0] = cudaAddressModeMirror;
        sampler.addressMode[1] = cudaAddressModeMirror;
        sampler.filterMode = cudaFilterModeLinear;
        sampler.readMode = cudaReadModeElementType;
        sampler.normalizedCoords = 1;
        require(cudaCreateTextureObject(&texture, &resource, &sampler, nullptr) == cudaSuccess,
                "cudaCreateTextureObject");
        resource.res.array.array = destination;
        require(cudaCreateSurfaceObject(&surface, &resource) == cudaSuccess,
                "cudaCreateSurfaceObject");
        require(cuModuleLoad(&module, CUDACPU_BENCH_MODULE) == CUDA_SUCCESS, "cuModuleLoad");
        require(cuModuleGetFunction(&kernel, module, "kernel_bench_pass") == CUDA_SUCCESS,
                "cuModuleGetFunction");
    }
    ~Frame() {
        cudaDestroyTextureObject(texture);
        cudaDestroySurfaceObject(surface);
        cudaFreeArray(source);
        cudaFreeArray(destination);
        cuModuleUnload(module);
    }

    void pass() {
        int w = width;
        int h = height;
        void* params[] = {&texture, &surface, &w, &h};
        const unsigned block = 16;
        require(cuLaunchKernel(kernel, (width + block - 1) / block, (height + block - 1) / block, 1,
                               block, block, 1, 0, nullptr, params, nullptr) == CUDA_SUCCESS,
                "cuLaunchKernel");
    }

    cudaArray_t source = nullptr;
    cudaArray_t destination = nullptr;
    cudaTextureObject_t texture = 0;
    cudaSurfaceObject_t surface = 0;
    CUmodule module = nullptr;
    CUfunction kernel = nullptr;
};

// The plain copy: the same bytes on all the threads the process may use, one slice each.
void BM_PlainCopy(benchmark::State& state) {
    talvoren::bench::FrameCopy copy(frame_bytes);
    for (auto _ : state) {
        state.SetIterationTime(copy.seconds());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame_bytes));
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_TexturePassThrough(benchmark::State& state) {
    Frame frame;
    frame.pass();
    talvoren::bench::FrameCopy copy(frame_bytes);
    double copy_total = 0;
    double kernel_total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame.pass();
        kernel_total +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        copy_total += copy.seconds();
        state.ResumeTiming();
    }
    state.counters["vs_copy"] = kernel_total / copy_total;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame_bytes));
}
BENCHMARK(BM_TexturePassThrough)->Unit(benchmark::kMillisecond)->UseRealTime();

// An empty kernel over a 1920 x 1080 grid of 16 x 16 blocks, or over a single block.
void BM_LaunchOverhead(benchmark::State& state) {
    CUmodule module = nullptr;
    CUfunction kernel = nullptr;
    require(cuModuleLoad(&module, CUDACPU_BENCH_MODULE) == CUDA_SUCCESS, "cuModuleLoad");
    require(cuModuleGetFunction(&kernel, module, "kernel_bench_empty") == CUDA_SUCCESS,
            "cuModuleGetFunction");
    int w = static_cast<int>(state.range(0));
    int h = static_cast<int>(state.range(1));
    void* params[] = {&w, &h};
    const unsigned grid_x = static_cast<unsigned>(w + 15) / 16;
    const unsigned grid_y = static_cast<unsigned>(h + 15) / 16;
    for (auto _ : state) {
        require(cuLaunchKernel(kernel, grid_x, grid_y, 1, 16, 16, 1, 0, nullptr, params, nullptr) ==
                    CUDA_SUCCESS,
                "cuLaunchKernel");
    }
    cuModuleUnload(module);
}
BENCHMARK(BM_LaunchOverhead)->Args({1920, 1080})->Args({16, 16})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
