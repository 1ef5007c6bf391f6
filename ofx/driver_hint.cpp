// Read by the NVIDIA driver: a non-zero value asks it to run the process's CUDA work on the
// discrete GPU. Exported data, not code, so it lives in the bundle's own sources.

extern "C" {
__attribute__((visibility("default"))) extern const int NvOptimusEnablementCuda;
const int NvOptimusEnablementCuda = 1;
}
