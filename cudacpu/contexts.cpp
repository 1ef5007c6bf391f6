#include "cudacpu/contexts.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "cudacpu/devices.h"
#include "cudacpu/handles.h"
#include "cudacpu/hooks.h"
#include "cudacpu/runtime_errors.h"
#include "cudacpu/streams.h"

namespace cudacpu {
namespace {

HandleTable<Context>& contexts() {
    static auto& table = *new HandleTable<Context>(3);
    return table;
}

struct PrimaryContexts {
    std::mutex mutex;
    std::vector<CUcontext> by_device;
};

PrimaryContexts& primaries() {
    static auto& instance = *new PrimaryContexts();
    return instance;
}

CUcontext primary_context(int device) {
    if (!valid_device(device)) {
        return nullptr;
    }
    PrimaryContexts& all = primaries();
    std::lock_guard lock(all.mutex);
    const auto index = static_cast<std::size_t>(device);
    if (all.by_device.size() <= index) {
        all.by_device.resize(index + 1, nullptr);
    }
    if (all.by_device[index] == nullptr) {
        all.by_device[index] =
            contexts().add<CUcontext>(std::make_shared<Context>(Context{device, true}));
    }
    return all.by_device[index];
}

// Fixed storage, so the stack has no thread-exit destructor: objects a process keeps until exit
// release through it after the thread-local destructors of the main thread have run.
class ContextStack {
  public:
    static constexpr std::size_t capacity = 64;

    bool empty() const { return size_ == 0; }
    bool full() const { return size_ == capacity; }
    CUcontext& back() { return items_[size_ - 1]; }
    void push_back(CUcontext context) { items_[size_++] = context; }
    void pop_back() { --size_; }
    void erase(CUcontext context) {
        size_ = static_cast<std::size_t>(
            std::remove(items_.begin(), items_.begin() + size_, context) - items_.begin());
    }

  private:
    std::array<CUcontext, capacity> items_{};
    std::size_t size_ = 0;
};
static_assert(std::is_trivially_destructible_v<ContextStack>);

thread_local ContextStack current_stack;
thread_local int runtime_device = 0;

}  // namespace

CUcontext runtime_context() {
    if (current_stack.empty()) {
        const CUcontext primary = primary_context(runtime_device);
        if (primary == nullptr) {
            return nullptr;
        }
        current_stack.push_back(primary);
    }
    const CUcontext current = current_stack.back();
    return contexts().find(current) != nullptr ? current : nullptr;
}

int context_device(CUcontext context) {
    const std::shared_ptr<Context> found = contexts().find(context);
    return found != nullptr ? found->device : -1;
}

std::size_t created_context_count() {
    std::size_t primary_count = 0;
    {
        PrimaryContexts& all = primaries();
        std::lock_guard lock(all.mutex);
        for (const CUcontext c : all.by_device) {
            primary_count += c != nullptr ? 1 : 0;
        }
    }
    return contexts().size() - primary_count;
}

}  // namespace cudacpu

using cudacpu::testing::Call;

// ---- driver API: contexts ----

CUresult cuCtxCreate(CUcontext* context, CUctxCreateParams* /*parameters*/, unsigned int /*flags*/,
                     CUdevice device) {
    if (const int e = cudacpu::intercept(Call::ctx_create)) {
        return static_cast<CUresult>(e);
    }
    if (context == nullptr) {
        return CUDA_ERROR_INVALID_VALUE;
    }
    if (!cudacpu::valid_device(device)) {
        return CUDA_ERROR_INVALID_DEVICE;
    }
    if (cudacpu::current_stack.full()) {
        return CUDA_ERROR_OUT_OF_MEMORY;
    }
    *context = cudacpu::contexts().add<CUcontext>(
        std::make_shared<cudacpu::Context>(cudacpu::Context{device, false}));
    cudacpu::current_stack.push_back(*context);
    return CUDA_SUCCESS;
}

CUresult cuCtxDestroy(CUcontext context) {
    if (const int e = cudacpu::intercept(Call::ctx_destroy)) {
        return static_cast<CUresult>(e);
    }
    const std::shared_ptr<cudacpu::Context> found = cudacpu::contexts().find(context);
    if (found == nullptr || found->primary) {
        return CUDA_ERROR_INVALID_CONTEXT;
    }
    cudacpu::destroy_context_streams(context);
    cudacpu::contexts().remove(context);
    cudacpu::current_stack.erase(context);
    return CUDA_SUCCESS;
}

CUresult cuCtxPushCurrent(CUcontext context) {
    if (const int e = cudacpu::intercept(Call::ctx_push_current)) {
        return static_cast<CUresult>(e);
    }
    if (cudacpu::contexts().find(context) == nullptr) {
        return CUDA_ERROR_INVALID_CONTEXT;
    }
    if (cudacpu::current_stack.full()) {
        return CUDA_ERROR_OUT_OF_MEMORY;
    }
    cudacpu::current_stack.push_back(context);
    return CUDA_SUCCESS;
}

CUresult cuCtxPopCurrent(CUcontext* context) {
    if (const int e = cudacpu::intercept(Call::ctx_pop_current)) {
        return static_cast<CUresult>(e);
    }
    if (cudacpu::current_stack.empty()) {
        return CUDA_ERROR_INVALID_CONTEXT;
    }
    if (context != nullptr) {
        *context = cudacpu::current_stack.back();
    }
    cudacpu::current_stack.pop_back();
    return CUDA_SUCCESS;
}

CUresult cuCtxGetCurrent(CUcontext* context) {
    if (context == nullptr) {
        return CUDA_ERROR_INVALID_VALUE;
    }
    *context = cudacpu::current_stack.empty() ? nullptr : cudacpu::current_stack.back();
    return CUDA_SUCCESS;
}

CUresult cuCtxSetCurrent(CUcontext context) {
    if (context == nullptr) {
        if (!cudacpu::current_stack.empty()) {
            cudacpu::current_stack.pop_back();
        }
        return CUDA_SUCCESS;
    }
    if (cudacpu::contexts().find(context) == nullptr) {
        return CUDA_ERROR_INVALID_CONTEXT;
    }
    if (cudacpu::current_stack.empty()) {
        cudacpu::current_stack.push_back(context);
    } else {
        cudacpu::current_stack.back() = context;
    }
    return CUDA_SUCCESS;
}

CUresult cuCtxGetDevice(CUdevice* device) {
    if (const int e = cudacpu::intercept(Call::ctx_get_device)) {
        return static_cast<CUresult>(e);
    }
    if (device == nullptr) {
        return CUDA_ERROR_INVALID_VALUE;
    }
    if (cudacpu::current_stack.empty()) {
        return CUDA_ERROR_INVALID_CONTEXT;
    }
    const int found = cudacpu::context_device(cudacpu::current_stack.back());
    if (found < 0) {
        return CUDA_ERROR_INVALID_CONTEXT;
    }
    *device = found;
    return CUDA_SUCCESS;
}

CUresult cuCtxSynchronize() {
    if (cudacpu::current_stack.empty() ||
        cudacpu::context_device(cudacpu::current_stack.back()) < 0) {
        return CUDA_ERROR_INVALID_CONTEXT;
    }
    return CUDA_SUCCESS;
}

// ---- runtime API: current device ----

cudaError_t cudaSetDevice(int device) {
    const CUcontext primary = cudacpu::primary_context(device);
    if (primary == nullptr) {
        return cudacpu::fail(cudaErrorInvalidDevice);
    }
    cudacpu::runtime_device = device;
    cuCtxSetCurrent(primary);
    return cudaSuccess;
}

cudaError_t cudaGetDevice(int* device) {
    if (device == nullptr) {
        return cudacpu::fail(cudaErrorInvalidValue);
    }
    const int current = cudacpu::current_stack.empty()
                            ? cudacpu::runtime_device
                            : cudacpu::context_device(cudacpu::current_stack.back());
    if (current < 0) {
        return cudacpu::fail(cudaErrorContextIsDestroyed);
    }
    *device = current;
    return cudaSuccess;
}

cudaError_t cudaDeviceSynchronize() {
    return cudacpu::runtime_context() != nullptr ? cudaSuccess
                                                 : cudacpu::fail(cudaErrorContextIsDestroyed);
}
