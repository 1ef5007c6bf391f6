// Argument kinds the kernel argument encoder binds, as a kernel declares them.
#pragma once

#include <vector_types.h>

union test_float2x2 {
    float m[4];
};
union test_float3x3 {
    float m[9];
};
union test_float4x4 {
    float m[16];
};
struct test_bytes7 {
    unsigned char b[7];
};

// The leading bytes of a host texture record: a vtable slot, then its fields.
struct test_texture2d {
    const void* vtable;
    unsigned long long texture;
    unsigned long long surface;
    unsigned long long width;
    unsigned long long height;
    bool normalized;
    bool half;
    unsigned long long element_size;
};

struct ReceivedArguments {
    float f;
    int i;
    bool b;
    unsigned char u8;
    short i16;
    unsigned u32;
    float2 f2;
    float3 f3;
    float4 f4;
    int2 i2;
    int3 i3;
    int4 i4;
    uint2 u2;
    uint3 u3;
    uint4 u4;
    test_float2x2 m2;
    test_float3x3 m3;
    test_float4x4 m4;
    test_bytes7 bytes;
    float pointed;
    test_texture2d texture;
};
