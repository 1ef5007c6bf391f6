/*
 * Hands out CUDA streams from a growing list of device items and takes them back by stream
 * pointer. The public class forwards to a shared implementation, whose one mutex covers both the
 * search of the list and its growth. Items are appended and stay until the cache is destroyed, so
 * the raw pointers given out as handles remain valid that long. The round-robin lender sits on
 * top: it fixes its device list at the first successful call, then borrows through the same path
 * as other callers.
 */
#include "src/platforms/cuda/gpu_device_cache.h"

#include <atomic>
#include <mutex>

#include "src/platforms/cuda/gpu_device_item.h"

namespace talvoren {

namespace impl {

class gpu_device_cache {
  public:
    gpu_device_cache() {
        int count = 0;
        // A failure leaves the count at 0: no devices.
        cudaGetDeviceCount(&count);
        int best = 0;
        for (int id = 0; id < count; ++id) {
            items_.push_back(std::make_shared<cuda::gpu_device_item>(id));
            // The strict comparison keeps the first of equals: counts of 20, 40 and 40 select
            // index 1. The id serves as an index because this loop appends the items in id order
            // from 0.
            if (items_.back()->get_properties().multiProcessorCount > best) {
                best = items_.back()->get_properties().multiProcessorCount;
                default_index_ = id;
            }
        }
    }

    std::vector<talvoren::gpu_device_cache::device_handle> list() const {
        std::lock_guard lock(mutex_);
        // Items added when a pool ran dry share their device id with an earlier item; the list
        // names each device once, by its first item.
        std::vector<talvoren::gpu_device_cache::device_handle> handles;
        for (const auto& item : items_) {
            // Only the first item of an id finds itself here. The unlocked search is needed
            // because the mutex is already held and is not recursive.
            if (find_locked(item->get_device_id()) == item.get()) {
                handles.push_back(item.get());
            }
        }
        return handles;
    }

    const cuda::gpu_device_item* find(int device_id) const {
        std::lock_guard lock(mutex_);
        return find_locked(device_id);
    }

    const cuda::gpu_device_item* default_item() const {
        std::lock_guard lock(mutex_);
        return items_.empty() ? nullptr : items_[static_cast<std::size_t>(default_index_)].get();
    }

    const void* acquire(int device_id) {
        std::lock_guard lock(mutex_);
        for (const auto& item : items_) {
            if (item->get_device_id() == device_id) {
                if (CUstream stream = item->acquire(); stream != nullptr) {
                    return stream;
                }
            }
        }
        // Reached when no item had a free stream, so this separates an unknown id from a device
        // whose streams are all lent. With one item of 16 streams, the 17th loan gets here and
        // adds a second item.
        if (find_locked(device_id) == nullptr) {
            return nullptr;
        }
        // If the constructor throws, nothing has been appended and the list is unchanged. The
        // mutex stays held meanwhile, so other callers wait.
        items_.push_back(std::make_shared<cuda::gpu_device_item>(device_id));
        return items_.back()->acquire();
    }

    bool release(const void* command_queue) {
        std::lock_guard lock(mutex_);
        for (const auto& item : items_) {
            if (item->release(command_queue)) {
                return true;
            }
        }
        return false;
    }

  private:
    // The caller must hold the mutex.
    const cuda::gpu_device_item* find_locked(int device_id) const {
        for (const auto& item : items_) {
            if (item->get_device_id() == device_id) {
                return item.get();
            }
        }
        return nullptr;
    }

    // Guards the list; each item guards its own pool.
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<cuda::gpu_device_item>> items_;
    int default_index_ = 0;
};

}  // namespace impl

gpu_device_cache::gpu_device_cache() : impl_(std::make_shared<impl::gpu_device_cache>()) {}

gpu_device_cache::~gpu_device_cache() = default;

std::vector<gpu_device_cache::device_handle> gpu_device_cache::get_device_list(
    unsigned flags) const {
    if ((flags & 2u) == 0) {
        return {};
    }
    return impl_->list();
}

std::vector<gpu_device_cache::device_handle> gpu_device_cache::get_device_list() const {
    // 6 is binary 110, so it passes the test for bit 2; a value of 4 would give an empty list.
    return get_device_list(6);
}

gpu_device_cache::device_handle gpu_device_cache::get_device(int device_id) const {
    return impl_->find(device_id);
}

gpu_device_cache::device_handle gpu_device_cache::get_default_device() const {
    return impl_->default_item();
}

const void* gpu_device_cache::get_command_queue(int device_id) {
    return impl_->acquire(device_id);
}

const void* gpu_device_cache::get_default_command_queue() {
    // The cast back is valid because handles are made from pointers to this same item type.
    const auto* item = static_cast<const cuda::gpu_device_item*>(get_default_device());
    return item == nullptr ? nullptr : get_command_queue(item->get_device_id());
}

bool gpu_device_cache::return_command_queue(const void* command_queue) {
    return impl_->release(command_queue);
}

int get_device_id(gpu_device_cache::device_handle handle) {
    return handle == nullptr ? -1
                             : static_cast<const cuda::gpu_device_item*>(handle)->get_device_id();
}

gpu_device_cache& gpu_device_cache_instance() {
    static gpu_device_cache cache;
    return cache;
}

const void* lend_round_robin_command_queue() {
    gpu_device_cache& cache = gpu_device_cache_instance();
    // An empty list is kept too, so later calls also return null.
    static const std::vector<gpu_device_cache::device_handle> devices = cache.get_device_list(2);
    static std::atomic<std::size_t> counter{0};
    if (devices.empty()) {
        return nullptr;
    }
    // Three devices are picked as 0, 1, 2, 0; the atomic increment gives concurrent callers
    // separate turns.
    const std::size_t pick = counter.fetch_add(1) % devices.size();
    return cache.get_command_queue(get_device_id(devices[pick]));
}

}  // namespace talvoren
