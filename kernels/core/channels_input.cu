#include "kernels/device/block_channels.h"
#include "kernels/device/channel_coding.h"
#include "kernels/device/pixel.h"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::channel_of;
using talvoren::device::ChannelCoding;
using talvoren::device::for_thread_pixels;
using talvoren::device::split_block;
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

}  // namespace

// 0 source; 1 channel_buffer (written, row after row); 2 width, 3 height: the buffer's; 4 channel;
// 5 strength (of the log encoding); 6 gain; 7 encoded (log encoding on); 8 filter; 9 direction.
// Grid: the buffer's size.
extern "C" __global__ void image_to_one_channel(texture2d<float4> source, float* channel_buffer,
                                                int width, int height, int channel, float strength,
                                                float gain, unsigned int encoded, int filter,
                                                int direction) {
    const ChannelCoding code(direction, strength, gain, encoded != 0);
    // On the cpu the block's first thread may split the whole block at once.
    if (split_block(source, channel_buffer, width, height, channel, code)) {
        return;
    }
    for_thread_pixels([&](int2 p) TALVOREN_INLINE_BODY {
        if (p.x >= width || p.y >= height) {
            return;
        }
        const float v = reduce_source(source, channel, p.x, p.y, width, height, filter);
        channel_buffer[p.y * width + p.x] = code(v);
    });
}
TALVOREN_REGISTER_KERNEL(image_to_one_channel)
