/*
 * Derives the options for undoing a split: direction flipped, strengths and gains unchanged.
 */
#include "kernels/core/channel_options.h"

namespace talvoren {

ChannelOptions ChannelOptions::inverted() const {
    ChannelOptions options = *this;
    options.mode = mode == 0 ? 1 : (mode == 1 ? 0 : 2);
    return options;
}

}  // namespace talvoren
