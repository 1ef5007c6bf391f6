#pragma once

#include <string>

#include "processor/filter.h"

namespace talvoren::processor {

// The second stage of the frame pipeline ("Post Filter"), run after Base: in the wider film
// framework it blends the processed frame with the unprocessed source (output opacity), applies
// the gate weave and draws the false-colour and clipping views between a pair of stream
// transforms. None of those kernels is part of this plug-in, so the stage holds no step and
// hands its input on unchanged.
class Post : public Filter {
  public:
    Post(const void* command_queue, const Texture& source, const Texture& destination,
         bool wait_until_completed, const std::string& library_path);
};

}  // namespace talvoren::processor
