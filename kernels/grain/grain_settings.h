#pragma once

#include "states/grain.h"

namespace talvoren {

// The functions of the grain's value records that both grain kernels derive their arguments
// from. They are plain arithmetic: a record with min equal to max divides by zero.

// out_min + (out_max - out_min) x (value - min) / (max - min).
float remap(const states::RangedValue& record);
// (value - min) / (max - min) + min: the plain fraction for records that start at 0, 1 plus the
// fraction for `scale`, which starts at 1.
float normalise(const states::RangedValue& record);
float normalise(const states::SliderValue& record);
// 0.68 n + 0.12 n^2 + 0.2 with n = normalise(record): 0.2 at the slider's bottom, 1 at its top.
float grain_level_curve(const states::SliderValue& record);

}  // namespace talvoren
