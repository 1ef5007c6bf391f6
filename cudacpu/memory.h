// Device allocations: host blocks registered by address, so that copies can check their device
// side and cuMemGetAddressRange can find the allocation around any pointer into it.
#pragma once

#include <cstddef>

namespace cudacpu {

// True when [address, address + bytes) lies inside one live device allocation.
bool within_device_allocation(const void* address, std::size_t bytes);
bool is_device_pointer(const void* address);
// Bytes from address to the end of the live device allocation holding it; 0 outside every one.
std::size_t device_bytes_from(const void* address);
std::size_t allocation_count();

}  // namespace cudacpu
