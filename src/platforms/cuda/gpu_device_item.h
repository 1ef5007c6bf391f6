#pragma once

#include <cuda.h>
#include <cuda_runtime.h>

#include <memory>
#include <mutex>
#include <vector>

namespace talvoren::cuda {

struct device_helper {
    int device_id = 0;
    cudaDeviceProp properties{};
};

struct gpu_command_queue_item {
    bool in_use = false;
    CUstream command_queue = nullptr;
};

// One CUDA context of a device with its pool of streams.
class gpu_device_item {
  public:
    static constexpr int pool_size = 16;

    // Makes the context and the streams; throws std::runtime_error (nothing is left behind).
    explicit gpu_device_item(int device_id);
    ~gpu_device_item();
    gpu_device_item(const gpu_device_item&) = delete;
    gpu_device_item& operator=(const gpu_device_item&) = delete;

    int get_device_id() const { return device_->device_id; }
    const cudaDeviceProp& get_properties() const { return device_->properties; }

    // The first free stream, now in use; null when all are lent.
    CUstream acquire();
    // True when the stream is one of this pool's; it is free afterwards.
    bool release(const void* command_queue);

  private:
    void destroy() noexcept;

    std::shared_ptr<device_helper> device_;
    CUcontext context_ = nullptr;
    std::vector<std::shared_ptr<gpu_command_queue_item>> pool_;
    std::mutex mutex_;
};

}  // namespace talvoren::cuda
