/*
 * Turns slider records into the plain numbers the grain kernels bind, all built on one linear
 * fraction that is not clamped.
 */
#include "kernels/grain/grain_settings.h"

namespace talvoren {
namespace {

float fraction(float value, float min, float max) {
    return (value - min) / (max - min);
}

}  // namespace

float remap(const states::RangedValue& record) {
    return record.remap_min +
           (record.remap_max - record.remap_min) * fraction(record.value, record.min, record.max);
}

// With min 1, max 3 and value 2 this is 0.5 + 1 = 1.5.
float normalise(const states::RangedValue& record) {
    return fraction(record.value, record.min, record.max) + record.min;
}

float normalise(const states::SliderValue& record) {
    return fraction(record.value, record.min, record.max) + record.min;
}

// Half way, n = 0.5, gives 0.34 + 0.03 + 0.2 = 0.57.
float grain_level_curve(const states::SliderValue& record) {
    const float n = normalise(record);
    return 0.68f * n + 0.12f * n * n + 0.2f;
}

}  // namespace talvoren
