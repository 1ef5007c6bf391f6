#include "talvoren/gpu/device_prelude.h"

// One thread: writes value at (x bytes, y, z) with the boundary mode, then reads the same place.
extern "C" __global__ void kernel_test_surface_access(cudaSurfaceObject_t surface, int dimensions,
                                                      int x, int y, int z, float4 value, int mode,
                                                      float4* read_back) {
    const auto boundary = static_cast<cudaSurfaceBoundaryMode>(mode);
    if (dimensions == 1) {
        surf1Dwrite(value, surface, x, boundary);
        *read_back = surf1Dread<float4>(surface, x, boundary);
    } else if (dimensions == 2) {
        surf2Dwrite(value, surface, x, y, boundary);
        *read_back = surf2Dread<float4>(surface, x, y, boundary);
    } else {
        surf3Dwrite(value, surface, x, y, z, boundary);
        *read_back = surf3Dread<float4>(surface, x, y, z, boundary);
    }
}
TALVOREN_REGISTER_KERNEL(kernel_test_surface_access)
