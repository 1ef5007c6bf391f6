// The patch kernels: N film-damage patches (1 to 6) composited over the source in one launch,
// in record order, as patch_overlay.cuh models them. Passes after a frame's first are given
// the same texture as source and destination, so the destination is a written_texture2d: the
// cpu runner asks ahead for the source's texels only.
#include "kernels/damage/patch_overlay.cuh"
#include "kernels/device/pixel.h"
#include "kernels/device/written_texture.h"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::overlay_patches;
using talvoren::device::PatchParams;
using talvoren::device::texture2d;
using talvoren::device::written_texture2d;

// 0 source; 1 destination; 2 + 2k the patch texture of patch k, 3 + 2k its 76-byte record;
// 2N + 2 the gate mask (luminance, stretched over the frame). Grid: the destination.
extern "C" __global__ void kernel_talvoren_patch01_overlay(texture2d<float4> source,
                                                           written_texture2d<float4> destination,
                                                           texture2d<float4> patch0,
                                                           const PatchParams* params0,
                                                           texture2d<float4> mask) {
    const texture2d<float4> patches[] = {patch0};
    const PatchParams* const records[] = {params0};
    overlay_patches<1>(source, destination, patches, records, mask);
}
TALVOREN_REGISTER_KERNEL(kernel_talvoren_patch01_overlay)

extern "C" __global__ void kernel_talvoren_patch02_overlay(
    texture2d<float4> source, written_texture2d<float4> destination, texture2d<float4> patch0,
    const PatchParams* params0, texture2d<float4> patch1, const PatchParams* params1,
    texture2d<float4> mask) {
    const texture2d<float4> patches[] = {patch0, patch1};
    const PatchParams* const records[] = {params0, params1};
    overlay_patches<2>(source, destination, patches, records, mask);
}
TALVOREN_REGISTER_KERNEL(kernel_talvoren_patch02_overlay)

extern "C" __global__ void kernel_talvoren_patch03_overlay(
    texture2d<float4> source, written_texture2d<float4> destination, texture2d<float4> patch0,
    const PatchParams* params0, texture2d<float4> patch1, const PatchParams* params1,
    texture2d<float4> patch2, const PatchParams* params2, texture2d<float4> mask) {
    const texture2d<float4> patches[] = {patch0, patch1, patch2};
    const PatchParams* const records[] = {params0, params1, params2};
    overlay_patches<3>(source, destination, patches, records, mask);
}
TALVOREN_REGISTER_KERNEL(kernel_talvoren_patch03_overlay)

extern "C" __global__ void kernel_talvoren_patch04_overlay(
    texture2d<float4> source, written_texture2d<float4> destination, texture2d<float4> patch0,
    const PatchParams* params0, texture2d<float4> patch1, const PatchParams* params1,
    texture2d<float4> patch2, const PatchParams* params2, texture2d<float4> patch3,
    const PatchParams* params3, texture2d<float4> mask) {
    const texture2d<float4> patches[] = {patch0, patch1, patch2, patch3};
    const PatchParams* const records[] = {params0, params1, params2, params3};
    overlay_patches<4>(source, destination, patches, records, mask);
}
TALVOREN_REGISTER_KERNEL(kernel_talvoren_patch04_overlay)

extern "C" __global__ void kernel_talvoren_patch05_overlay(
    texture2d<float4> source, written_texture2d<float4> destination, texture2d<float4> patch0,
    const PatchParams* params0, texture2d<float4> patch1, const PatchParams* params1,
    texture2d<float4> patch2, const PatchParams* params2, texture2d<float4> patch3,
    const PatchParams* params3, texture2d<float4> patch4, const PatchParams* params4,
    texture2d<float4> mask) {
    const texture2d<float4> patches[] = {patch0, patch1, patch2, patch3, patch4};
    const PatchParams* const records[] = {params0, params1, params2, params3, params4};
    overlay_patches<5>(source, destination, patches, records, mask);
}
TALVOREN_REGISTER_KERNEL(kernel_talvoren_patch05_overlay)

extern "C" __global__ void kernel_talvoren_patch06_overlay(
    texture2d<float4> source, written_texture2d<float4> destination, texture2d<float4> patch0,
    const PatchParams* params0, texture2d<float4> patch1, const PatchParams* params1,
    texture2d<float4> patch2, const PatchParams* params2, texture2d<float4> patch3,
    const PatchParams* params3, texture2d<float4> patch4, const PatchParams* params4,
    texture2d<float4> patch5, const PatchParams* params5, texture2d<float4> mask) {
    const texture2d<float4> patches[] = {patch0, patch1, patch2, patch3, patch4, patch5};
    const PatchParams* const records[] = {params0, params1, params2, params3, params4, params5};
    overlay_patches<6>(source, destination, patches, records, mask);
}
TALVOREN_REGISTER_KERNEL(kernel_talvoren_patch06_overlay)
