#include "src/platforms/cuda/context.h"

#include <map>
#include <mutex>

#include "src/platforms/cuda/cuda_check.h"
#include "src/platforms/cuda/texture_holder.h"

namespace talvoren::cuda {

namespace {

struct DeviceRecordCache {
    std::mutex mutex;
    std::map<const void*, DeviceRecord> records;
};

DeviceRecordCache& device_record_cache() {
    static DeviceRecordCache cache;
    return cache;
}

void fill_from_properties(DeviceRecord& record, const cudaDeviceProp& properties) {
    record.half_float = properties.major >= 5;
    record.max_threads_per_block = properties.maxThreadsPerBlock;
    record.max_threads_dim = {properties.maxThreadsDim[0], properties.maxThreadsDim[1],
                              properties.maxThreadsDim[2]};
    record.max_texture_1d = {properties.maxTexture1D, 1, 1};
    record.max_texture_2d = {properties.maxTexture2D[0], properties.maxTexture2D[1], 1};
    record.max_texture_3d = {properties.maxTexture3D[0], properties.maxTexture3D[1],
                             properties.maxTexture3D[2]};
}

TextureLimit limit_of(const std::array<std::int32_t, 3>& extent) {
    return {static_cast<std::uint64_t>(extent[0]), static_cast<std::uint64_t>(extent[1]),
            static_cast<std::uint64_t>(extent[2])};
}

}  // namespace

Context::Context(const void* command_queue)
    : command_queue_(static_cast<CUstream>(const_cast<void*>(command_queue))) {
    DeviceRecordCache& cache = device_record_cache();
    std::lock_guard lock(cache.mutex);
    if (const auto found = cache.records.find(command_queue); found != cache.records.end()) {
        device_ref_ = found->second;
        return;
    }
    DeviceRecord record;
    check(cuStreamGetCtx(command_queue_, &record.context),
          "cuStreamGetCtx(get_cu_command_queue(), &device_ref_.context)");
    device_ref_ = record;
    {
        ContextGuard guard(*this);
        check(cuCtxGetDevice(&device_ref_.device_id), "cuCtxGetDevice(&device_ref_.device_id)");
        guard.pop();
    }
    // A failed property query is not reported: the record keeps zero limits.
    cudaDeviceProp properties{};
    cudaGetDeviceProperties(&properties, device_ref_.device_id);
    fill_from_properties(device_ref_, properties);
    cache.records.emplace(command_queue, device_ref_);
}

void Context::push() const {
    check(cuCtxPushCurrent(get_command_context()), "cuCtxPushCurrent(get_command_context())");
}

void Context::pop() const {
    // Calls are balanced, so the context popped is the one pushed.
    CUcontext popped = nullptr;
    check(cuCtxPopCurrent(&popped), "cuCtxPopCurrent(&(device_ref_.context))");
}

TextureLimit Context::get_texture_limit(int type) const {
    switch (type) {
        case TextureDesc::one_d:
            return limit_of(device_ref_.max_texture_1d);
        case TextureDesc::two_d:
            return limit_of(device_ref_.max_texture_2d);
        case TextureDesc::three_d:
            return limit_of(device_ref_.max_texture_3d);
        default:
            return {};
    }
}

cudaError_t Context::get_device_properties(cudaDeviceProp& properties) const {
    return cudaGetDeviceProperties(&properties, device_ref_.device_id);
}

MemoryInfo Context::get_memory_info() const {
    MemoryInfo info;
    cudaMemGetInfo(&info.free, &info.total);
    return info;
}

Texture Context::make_texture(std::uint64_t width, std::uint64_t height,
                              std::uint64_t depth) const {
    TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.depth = depth;
    desc.channels = 4;
    desc.pixel_format = TextureDesc::rgba32_float;
    desc.type = depth >= 2    ? TextureDesc::three_d
                : height == 1 ? TextureDesc::one_d
                              : TextureDesc::two_d;
    desc.mem_flags = 1;
    return TextureHolder::Make(command_queue_, desc);
}

ContextGuard::ContextGuard(const Context& context) : context_(context), pushed_(false) {
    context_.push();
    pushed_ = true;
}

ContextGuard::~ContextGuard() {
    if (pushed_) {
        try {
            context_.pop();
        } catch (...) {
            // Already leaving with an error; that one is the one to report.
        }
    }
}

void ContextGuard::pop() {
    pushed_ = false;
    context_.pop();
}

}  // namespace talvoren::cuda
