#pragma once

#include <span>
#include <vector>

#include "tools/render/image_file.h"
#include "tools/render/output_file.h"

namespace talvoren::render {

// OpenEXR files through OpenEXR's own library, on a thread pool of as many threads as the
// process may run on (its CPU affinity).

// Decodes the first part of an OpenEXR file into float RGBA: R, G and B of any pixel type (any
// of them missing reads as 0), or Y alone as grey, or Y with RY and BY chroma converted to RGB by
// OpenEXR with the file's chromaticities. A missing alpha becomes 1. The data window is the frame.
// Its size is read from the header and refused when either side exceeds max_side, before any
// pixel is allocated. Throws std::runtime_error with a one-line reason.
RgbaImage decode_exr(std::span<const unsigned char> bytes, int max_side);

// Encodes float RGBA as channels R, G, B and A of 32-bit float, ZIP compressed, with the frame
// as both data and display window and the rows in increasing Y. Throws std::runtime_error with a
// one-line reason.
std::vector<unsigned char> encode_exr(const RgbaImage& image);

// Encodes as above straight into the output's file, each chunk written as OpenEXR finishes it.
// Throws std::runtime_error with a one-line reason naming the output, also when only the table of
// chunks, which OpenEXR writes last, could not be written.
void encode_exr(const RgbaImage& image, OutputFileWriter& file);

}  // namespace talvoren::render
