#pragma once

namespace talvoren::render {

// Makes OpenCV's decoders refuse an image whose declared width or height is over max_side
// before they allocate its pixels. OpenCV reads these limits from the environment once, when
// the library is loaded, so they cannot be set for a process that is already running: the
// command restarts itself once (same arguments) with them in its environment, and returns at
// once when they are there already. The command calls it once the input's bytes show a PNG or
// TIFF file; the restarted command reads the file again under the limits, whatever it holds by
// then. Should the restart fail, the command runs on, and the decoded size is still checked,
// only after the decode.
void restart_with_decoder_limits(int max_side, char** argv);

}  // namespace talvoren::render
