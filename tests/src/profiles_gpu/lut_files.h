#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Camera and film profile files for the GPU profile tests: square LUT images as float TIFFs,
// enciphered under a test key by the tests' profile writer.

namespace talvoren::test {

using Colour = std::array<float, 3>;
using ColourMap = std::function<Colour(const Colour&)>;

// Not the build's key: what the tests write, they read back with it.
const std::vector<std::uint8_t>& test_key();

// A square LUT image of `level` (side level^3, level^2 points per axis): the entry of grid point
// (r, g, b), in row order at r + g N + b N^2, holds map of (r, g, b) / (N - 1).
std::vector<std::uint8_t> square_lut_image(int level, const ColourMap& map);

// map applied to the grid value of colour c in a table of n points, interpolated trilinearly:
// the reference every lookup of such a table is checked against.
Colour trilinear(const ColourMap& map, int points, const Colour& c);

Colour identity(const Colour& c);
Colour red_blue_swap(const Colour& c);

// Writes a CLUT (or MLUT) file with the payload(s) under the key; fails the test when it cannot.
// Whatever reads through the kernels uses the process's payload key instead.
void write_clut_file(const std::string& path, const std::vector<std::uint8_t>& payload,
                     const std::vector<std::uint8_t>& key = test_key());
void write_mlut_file(const std::string& path,
                     const std::vector<std::vector<std::uint8_t>>& payloads,
                     const std::vector<std::uint8_t>& key = test_key());

}  // namespace talvoren::test
