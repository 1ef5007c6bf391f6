#include "kernels/device/block_channels.h"
#include "kernels/device/channel_coding.h"
#include "kernels/device/pixel.h"
#include "kernels/device/unread_texture.h"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::ChannelCoding;
using talvoren::device::for_thread_pixels;
using talvoren::device::merge_block;
using talvoren::device::texture2d;
using talvoren::device::unread_texture2d;
using talvoren::device::with_channel;

namespace {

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

// 0 base (copied into the destination by the host already; not read); 1 destination (read
// for the other channels, then written); 2 channel_buffer; 3 width, 4 height: the buffer's;
// 5 channel; 6 strength (of the log encoding); 7 gain; 8 encoded (log encoding on); 9 filter;
// 10 direction.
// Grid: the destination.
extern "C" __global__ void one_channel_to_image(unread_texture2d<float4> /*base*/,
                                                texture2d<float4> destination,
                                                const float* channel_buffer, int width, int height,
                                                int channel, float strength, float gain,
                                                unsigned int encoded, int filter, int direction) {
    const ChannelCoding code(direction, strength, gain, encoded != 0);
    // On the cpu the block's first thread may merge the whole block at once.
    if (merge_block(destination, channel_buffer, width, height, channel, code)) {
        return;
    }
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
        destination.write(with_channel(pixel, channel, code(v)), p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(one_channel_to_image)
