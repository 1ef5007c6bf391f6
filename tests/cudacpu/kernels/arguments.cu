#include "talvoren/gpu/device_prelude.h"

#include "tests/cudacpu/argument_types.h"

// Writes every argument it received into one record, so the host can compare.
extern "C" __global__ void kernel_test_arguments(float f, int i, bool b, unsigned char u8,
                                                 short i16, unsigned u32, float2 f2, float3 f3,
                                                 float4 f4, int2 i2, int3 i3, int4 i4, uint2 u2,
                                                 uint3 u3, uint4 u4, test_float2x2 m2,
                                                 test_float3x3 m3, test_float4x4 m4,
                                                 test_bytes7 bytes, const float* pointer,
                                                 test_texture2d texture, ReceivedArguments* out) {
    out->f = f;
    out->i = i;
    out->b = b;
    out->u8 = u8;
    out->i16 = i16;
    out->u32 = u32;
    out->f2 = f2;
    out->f3 = f3;
    out->f4 = f4;
    out->i2 = i2;
    out->i3 = i3;
    out->i4 = i4;
    out->u2 = u2;
    out->u3 = u3;
    out->u4 = u4;
    out->m2 = m2;
    out->m3 = m3;
    out->m4 = m4;
    out->bytes = bytes;
    out->pointed = pointer[1];
    out->texture = texture;
}
TALVOREN_REGISTER_KERNEL(kernel_test_arguments)
