#pragma once

#include "processor/stream_input.h"

namespace talvoren::processor::video {

// The colour spaces this plug-in offers for its source, chosen from the host processing options
// when the list is built: host mode 3 offers ACEScct alone, host mode 2 ACES linear alone, any
// other mode Rec.709 (the default), Rec.2020 and Apple Gamma, then the lookup-table spaces while
// the input-space flag is set, then the camera source while the input flag is set.
class StreamInputPlugin : public StreamInput {
  public:
    StreamInputPlugin();
};

}  // namespace talvoren::processor::video
