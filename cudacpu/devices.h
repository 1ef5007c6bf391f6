// The simulated devices: their properties and the memory allocated on each against its budget.
#pragma once

#include <cstddef>

#include "cudacpu/api.h"

namespace cudacpu {

int device_count();
bool valid_device(int device);
// False for a device that does not exist.
bool device_properties(int device, cudaDeviceProp& properties);
// Takes bytes from the device's budget; false when they do not fit.
bool reserve_device_memory(int device, std::size_t bytes);
void release_device_memory(int device, std::size_t bytes);
std::size_t device_memory_in_use(int device);

void reset_devices();

}  // namespace cudacpu
