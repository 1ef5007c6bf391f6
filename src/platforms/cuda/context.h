#pragma once

#include <cuda.h>
#include <cuda_runtime.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "src/platforms/cuda/texture_desc.h"

namespace talvoren::cuda {

// What the layer needs to know about the device of a command queue; the defaults are those of a
// record not filled yet.
struct DeviceRecord {
    CUcontext context = nullptr;
    CUdevice device_id = 0;
    bool half_float = false;
    std::int64_t max_threads_per_block = 16;
    std::array<std::int32_t, 3> max_threads_dim{1, 1, 1};
    std::array<std::int32_t, 3> max_texture_1d{1, 1, 1};
    std::array<std::int32_t, 3> max_texture_2d{1, 1, 1};
    std::array<std::int32_t, 3> max_texture_3d{1, 1, 1};
};

struct TextureLimit {
    std::uint64_t width = 1;
    std::uint64_t height = 1;
    std::uint64_t depth = 1;
};

struct MemoryInfo {
    std::size_t free = 0;
    std::size_t total = 0;
};

// Binds a command queue (a CUstream) to its CUDA context and device. The device is queried once
// per command queue for the life of the process, under one process-wide lock; every later
// Context on that queue, on any thread, copies the cached record.
class Context {
  public:
    // Throws std::runtime_error with the CUDA error text when a driver query fails; nothing is
    // cached then.
    explicit Context(const void* command_queue);

    CUstream get_cu_command_queue() const { return command_queue_; }
    CUcontext get_command_context() const { return device_ref_.context; }

    // Make the queue's context current on the calling thread, and undo it. Prefer ContextGuard.
    void push() const;
    void pop() const;

    bool is_half_float() const { return device_ref_.half_float; }
    std::int64_t get_max_threads_per_block() const { return device_ref_.max_threads_per_block; }
    // 0 (1D), 1 (2D), 2 (3D); any other type gives (1, 1, 1).
    TextureLimit get_texture_limit(int type) const;
    cudaError_t get_device_properties(cudaDeviceProp& properties) const;
    // Free and total memory of the current context's device (push the Context first).
    MemoryInfo get_memory_info() const;
    CUdevice get_device_id() const { return device_ref_.device_id; }

    // An empty rgba32_float texture on this queue: 3D when depth is 2 or more, else 1D when
    // height is 1, else 2D.
    Texture make_texture(std::uint64_t width, std::uint64_t height, std::uint64_t depth) const;

  private:
    CUstream command_queue_;
    DeviceRecord device_ref_;
};

// Pushes a Context on construction and pops it on every way out. pop() reports a failing pop;
// the destructor pops only if that has not happened, and swallows failures (it runs while an
// error is already leaving).
class ContextGuard {
  public:
    explicit ContextGuard(const Context& context);
    ~ContextGuard();
    ContextGuard(const ContextGuard&) = delete;
    ContextGuard& operator=(const ContextGuard&) = delete;

    void pop();

  private:
    const Context& context_;
    bool pushed_;
};

}  // namespace talvoren::cuda
