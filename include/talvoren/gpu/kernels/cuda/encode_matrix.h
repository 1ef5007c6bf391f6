#pragma once

// Matrix kernel arguments: the elements in the host matrix's storage order, column by column.
// Shared by the host encoder and the device code, so both agree on the layout.

namespace talvoren::cuda {

union encode_float2x2 {
    float m[4];
    float c[2][2];
};

union encode_float3x3 {
    float m[9];
    float c[3][3];
};

union encode_float4x4 {
    float m[16];
    float c[4][4];
};

}  // namespace talvoren::cuda
