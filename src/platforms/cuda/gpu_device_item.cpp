#include "src/platforms/cuda/gpu_device_item.h"

#include "src/platforms/cuda/cuda_check.h"

namespace talvoren::cuda {

gpu_device_item::gpu_device_item(int device_id) : device_(std::make_shared<device_helper>()) {
    device_->device_id = device_id;
    cudaGetDeviceProperties(&device_->properties, device_id);
    // A new context is made current on the calling thread; it is popped once the streams are
    // made, so the thread's context stack ends as it began.
    check(cuCtxCreate(&context_, nullptr, 0, device_id), "cuCtxCreate(&context, 0 , device_id)");
    try {
        try {
            for (int i = 0; i < pool_size; ++i) {
                cudaStream_t stream = nullptr;
                check(cudaStreamCreate(&stream), "cudaStreamCreate(&stream)");
                pool_.push_back(std::make_shared<gpu_command_queue_item>(
                    gpu_command_queue_item{false, stream}));
            }
        } catch (...) {
            CUcontext popped = nullptr;
            cuCtxPopCurrent(&popped);
            throw;
        }
        CUcontext popped = nullptr;
        check(cuCtxPopCurrent(&popped), "cuCtxPopCurrent(&context)");
    } catch (...) {
        destroy();
        throw;
    }
}

gpu_device_item::~gpu_device_item() {
    destroy();
}

void gpu_device_item::destroy() noexcept {
    // Failures while tearing down are of no use to anyone; they are ignored.
    for (const auto& item : pool_) {
        cuStreamDestroy(item->command_queue);
    }
    pool_.clear();
    if (context_ != nullptr) {
        cuCtxDestroy(context_);
        context_ = nullptr;
    }
}

CUstream gpu_device_item::acquire() {
    std::lock_guard lock(mutex_);
    for (const auto& item : pool_) {
        if (!item->in_use) {
            item->in_use = true;
            return item->command_queue;
        }
    }
    return nullptr;
}

bool gpu_device_item::release(const void* command_queue) {
    std::lock_guard lock(mutex_);
    bool found = false;
    for (const auto& item : pool_) {
        if (item->command_queue == command_queue) {
            item->in_use = false;
            found = true;
        }
    }
    return found;
}

}  // namespace talvoren::cuda
