#include "kernels/device/channel_coding.h"
#include "kernels/device/pixel.h"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::channel_of;
using talvoren::device::code_channel;
using talvoren::device::for_thread_pixels;
using talvoren::device::texture2d;
using talvoren::device::with_channel;

namespace {

// The source pixels a channel pixel covers, averaged; one texel when the sizes match, the
// nearest one with filter 0.
__device__ float reduce_source(const texture2d<float4>& source, int channel, int x, int y,
                               int width, int height, int filter) {
    const float sx = static_cast<float>(source.width) / static_cast<float>(width);
    const float sy = static_cast<float>(source.height) / static_cast<float>(height);
    const int x0 = static_cast<int>(floorf(x * sx));
    const int y0 = static_cast<int>(floorf(y * sy));
    if (filter == 0 || (sx <= 1.0f && sy <= 1.0f)) {
        if (sx == 1.0f && sy == 1.0f) {
            return channel_of(source.read(x, y), channel);
        }
        const float2 at = make_float2((x + 0.5f) / width, (y + 0.5f) / height);
        if (filter == 0) {
            const int px = min(static_cast<int>(at.x * source.width), int(source.width) - 1);
            const int py = min(static_cast<int>(at.y * source.height), int(source.height) - 1);
            return channel_of(source.read(px, py), channel);
        }
        return channel_of(source.sample(at.x, at.y), channel);
    }
    const int x1 = max(static_cast<int>(ceilf((x + 1) * sx)), x0 + 1);
    const int y1 = max(static_cast<int>(ceilf((y + 1) * sy)), y0 + 1);
    float sum = 0.0f;
    int count = 0;
    for (int j = y0; j < y1 && j < static_cast<int>(source.height); ++j) {
        for (int i = x0; i < x1 && i < static_cast<int>(source.width); ++i) {
            sum += channel_of(source.read(i, j), channel);
            ++count;
        }
    }
    return count > 0 ? sum / count : 0.0f;
}

// The buffer filtered at normalised (u, v): bilinear with edges clamped, or nearest.
__device__ float sample_buffer(const float* buffer, int width, int height, float u, float v,
                               int filter) {
    const float fx = u * width - 0.5f;
    const float fy = v * height - 0.5f;
    if (filter == 0) {
        const int x = min(max(static_cast<int>(floorf(fx + 0.5f)), 0), width - 1);
        const int y = min(max(static_cast<int>(floorf(fy + 0.5f)), 0), height - 1);
        return buffer[y * width + x];
    }
    const int x0 = static_cast<int>(floorf(fx));
    const int y0 = static_cast<int>(floorf(fy));
    const float tx = fx - x0;
    const float ty = fy - y0;
    const auto at = [&](int x, int y) {
        x = min(max(x, 0), width - 1);
        y = min(max(y, 0), height - 1);
        return buffer[y * width + x];
    };
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
    return top + (bottom - top) * ty;
}

}  // namespace

// 0 source; 1 channel buffer (written, row after row); 2, 3 its width and height; 4 channel;
// 5 log strength; 6 gain; 7 log encoding on; 8 filter; 9 direction. Grid: the buffer's size.
extern "C" __global__ void image_to_one_channel(texture2d<float4> source, float* channel_buffer,
                                                int width, int height, int channel, float strength,
                                                float gain, unsigned int encoded, int filter,
                                                int direction) {
    for_thread_pixels([&](int2 p) TALVOREN_INLINE_BODY {
        if (p.x >= width || p.y >= height) {
            return;
        }
        const float v = reduce_source(source, channel, p.x, p.y, width, height, filter);
        channel_buffer[p.y * width + p.x] =
            code_channel(v, direction, strength, gain, encoded != 0);
    });
}
TALVOREN_REGISTER_KERNEL(image_to_one_channel)

// 0 base (already copied into the destination by the host); 1 destination (read for the other
// channels, then written); 2 channel buffer; 3, 4 its width and height; 5 channel; 6 log
// strength; 7 gain; 8 log encoding on; 9 filter; 10 direction. Grid: the destination.
extern "C" __global__ void one_channel_to_image(texture2d<float4>, texture2d<float4> destination,
                                                const float* channel_buffer, int width, int height,
                                                int channel, float strength, float gain,
                                                unsigned int encoded, int filter, int direction) {
    for_thread_pixels([&](int2 p) TALVOREN_INLINE_BODY {
        if (!destination.contains(p.x, p.y) || width <= 0 || height <= 0) {
            return;
        }
        float v;
        if (static_cast<unsigned long long>(width) == destination.width &&
            static_cast<unsigned long long>(height) == destination.height) {
            v = channel_buffer[p.y * width + p.x];
        } else {
            const float2 at = destination.normalized_at(p.x, p.y);
            v = sample_buffer(channel_buffer, width, height, at.x, at.y, filter);
        }
        const float4 pixel = destination.read(p.x, p.y);
        destination.write(
            with_channel(pixel, channel, code_channel(v, direction, strength, gain, encoded != 0)),
            p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(one_channel_to_image)
