#pragma once

#include <memory>
#include <vector>

namespace talvoren {

namespace impl {
class gpu_device_cache;
}

// Devices and pooled streams for renders without a host stream. Each device gets its own CUDA
// context and a pool of 16 streams; a stream is lent for one render and given back after it.
// A device never runs out: when all its pools are lent a new item (context and 16 streams) is
// added. Thread-safe.
class gpu_device_cache {
  public:
    // An opaque device item; several items may share one device id.
    using device_handle = const void*;

    // Enumerates the devices. Throws std::runtime_error when a context or stream cannot be made.
    gpu_device_cache();
    virtual ~gpu_device_cache();
    gpu_device_cache(const gpu_device_cache&) = delete;
    gpu_device_cache& operator=(const gpu_device_cache&) = delete;

    // Every device in device order when flag bit 2 is set; empty otherwise.
    virtual std::vector<device_handle> get_device_list(unsigned flags) const;
    virtual std::vector<device_handle> get_device_list() const;
    // The first item of that device, or null.
    virtual device_handle get_device(int device_id) const;
    // The device with the most multiprocessors (the first of equals), or null without devices.
    virtual device_handle get_default_device() const;
    // A free pooled stream of the device, now lent; null for an unknown device.
    virtual const void* get_command_queue(int device_id);
    virtual const void* get_default_command_queue();
    // True when the stream belongs to a pool; it is free again afterwards.
    virtual bool return_command_queue(const void* command_queue);

  private:
    std::shared_ptr<impl::gpu_device_cache> impl_;
};

// The device id of a handle, -1 for a null handle.
int get_device_id(gpu_device_cache::device_handle handle);

// The process-wide cache, made on first use.
gpu_device_cache& gpu_device_cache_instance();

// Lends a stream for a render without a host stream: the devices are listed once per process
// and picked in turn. Null when there is no device (or no stream could be had); give a stream
// obtained here back with gpu_device_cache_instance().return_command_queue. Throws
// std::runtime_error when the devices cannot be set up.
const void* lend_round_robin_command_queue();

}  // namespace talvoren
