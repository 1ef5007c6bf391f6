#pragma once

#include "ofxhost/frame_pixels.h"

namespace talvoren::render {

// Turns the rows of a float RGBA frame over in place (row y becomes row height - 1 - y): OpenFX
// counts rows from the bottom, image files from the top. Large frames are turned in bands of
// row pairs on as many threads as the process may run on.
void turn_rows_over(ofxhost::FramePixels& pixels, int width, int height);

}  // namespace talvoren::render
