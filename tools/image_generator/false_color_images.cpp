/*
 * Draws two RGBA pictures that line up when laid over each other: a vertical grey ramp, and a
 * translucent panel with the ticks and numbers that belong to it. Ramp and ticks are both placed
 * from bar_top and bar_bottom, so moving the bar moves the scale with it. Building the jobs draws
 * nothing; a job's function runs the PNG encoder, which asks for one row at a time through a
 * callback.
 */
#include "tools/image_generator/false_color_images.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "tools/image_generator/png_writer.h"

namespace talvoren::image_generator {

namespace {

constexpr std::uint32_t width = 3840;
constexpr std::uint32_t height = 2160;

// The ramp: an opaque bar, 255 in its top row falling linearly to 0 in its bottom row.
constexpr std::uint32_t bar_left = 163;
// Both ends are inclusive, so the bar is 60 columns wide. It starts one column past panel_right,
// so panel and bar touch without overlapping.
constexpr std::uint32_t bar_right = 222;
constexpr std::uint32_t bar_top = 151;
constexpr std::uint32_t bar_bottom = 2008;

// The scale's panel at the left edge, its ticks at the panel's right edge level with the bar's
// values: 0 at the bar's bottom row, 109 at its top.
constexpr std::uint32_t panel_right = 162;
// The panel runs 46 rows past the bar at either end, which leaves room for the end labels, as they
// reach 17 rows past their ticks.
constexpr std::uint32_t panel_top = 105;
constexpr std::uint32_t panel_bottom = 2054;
constexpr std::uint8_t panel_grey = 127;
constexpr std::uint8_t panel_alpha = 129;
// Levels must not be negative: label_ink turns every character of the text into an index into
// digits.
constexpr std::array<int, 3> labels{0, 50, 109};
// This is a level, not a pixel row: the value that sits at bar_top.
constexpr int label_top = 109;
constexpr std::uint32_t tick_length = 30;
constexpr std::uint32_t tick_half_thickness = 2;

// A 5 x 7 digit font, one row of five bits per byte (bit 4 the leftmost), drawn at `font_scale`.
constexpr std::array<std::array<std::uint8_t, 7>, 10> digits{{
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 9
}};
constexpr int font_scale = 5;
constexpr int glyph_width = 5 * font_scale;
constexpr int glyph_height = 7 * font_scale;
constexpr int glyph_gap = font_scale;
// Exclusive right edge of the text, column 126. The ticks start at column 133, so seven columns
// stay clear between them.
constexpr int label_right = static_cast<int>(panel_right - tick_length) - 6;

// The row of the tick of level `value`.
int tick_row(int value) {
    // Rows count downwards, so higher levels are subtracted from the bottom row: level 50 gives
    // 2008 - 1857 * 50 / 109 = 1156.17, row 1156.
    return static_cast<int>(
        std::lround(bar_bottom - static_cast<double>(bar_bottom - bar_top) * value / label_top));
}

void put(std::uint8_t* row, std::uint32_t x, std::uint8_t grey, std::uint8_t alpha) {
    row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = grey;
    row[x * 4 + 3] = alpha;
}

// Whether pixel (x, y) is ink of the label of level `value`, set right-aligned to label_right
// and centred on its tick.
bool label_ink(int value, int x, int y) {
    const std::string text = std::to_string(value);
    const int text_width = static_cast<int>(text.size()) * (glyph_width + glyph_gap) - glyph_gap;
    const int left = label_right - text_width;
    const int top = tick_row(value) - glyph_height / 2;
    if (x < left || x >= label_right || y < top || y >= top + glyph_height) {
        return false;
    }
    // A character cell is 30 columns, 25 of glyph and 5 of gap. The text "109" is 85 wide and
    // starts at column 41, so x = 71 is cell 1, column 0: the left edge of its zero.
    const int column = (x - left) % (glyph_width + glyph_gap);
    if (column >= glyph_width) {
        return false;
    }
    const int glyph = text[static_cast<std::size_t>((x - left) / (glyph_width + glyph_gap))] - '0';
    const int bit = 4 - column / font_scale;
    return ((digits[static_cast<std::size_t>(glyph)]
                   [static_cast<std::size_t>((y - top) / font_scale)] >>
             bit) &
            1) != 0;
}

std::vector<std::uint8_t> gradient_png() {
    return encode_rgba_png(width, height, "Talvoren false-colour ramp",
                           [](std::uint32_t y, std::uint8_t* row) {
                               // The encoder passes the same buffer for every row, so pixels left
                               // from the row before must be cleared first.
                               std::memset(row, 0, static_cast<std::size_t>(width) * 4);
                               if (y < bar_top || y > bar_bottom) {
                                   return;
                               }
                               // The range check above keeps the unsigned bar_bottom - y from
                               // wrapping. Row 1080 gives 255 * 928 / 1857 = 127.4, stored as 127.
                               const auto grey = static_cast<std::uint8_t>(
                                   std::lround(255.0 * (bar_bottom - y) / (bar_bottom - bar_top)));
                               for (std::uint32_t x = bar_left; x <= bar_right; ++x) {
                                   put(row, x, grey, 255);
                               }
                           });
}

std::vector<std::uint8_t> scale_png() {
    return encode_rgba_png(
        width, height, "Talvoren false-colour scale", [](std::uint32_t y, std::uint8_t* row) {
            std::memset(row, 0, static_cast<std::size_t>(width) * 4);
            if (y < panel_top || y > panel_bottom) {
                return;
            }
            // The panel goes in first because put overwrites instead of blending; ticks and digits
            // then replace it with opaque white.
            for (std::uint32_t x = 0; x <= panel_right; ++x) {
                put(row, x, panel_grey, panel_alpha);
            }
            for (const int value : labels) {
                const int t = tick_row(value);
                if (std::abs(static_cast<int>(y) - t) <= static_cast<int>(tick_half_thickness)) {
                    for (std::uint32_t x = panel_right + 1 - tick_length; x <= panel_right; ++x) {
                        put(row, x, 255, 255);
                    }
                }
                for (int x = 0; x < label_right; ++x) {
                    if (label_ink(value, x, static_cast<int>(y))) {
                        put(row, static_cast<std::uint32_t>(x), 255, 255);
                    }
                }
            }
        });
}

}  // namespace

std::vector<ImageJob> false_color_family_jobs() {
    // Widening one factor first makes the product 64-bit.
    const std::uint64_t pixels = std::uint64_t{width} * height;
    return {{"falsecolor_gradient", 0, pixels, gradient_png},
            {"falsecolor_scale", 0, pixels, scale_png}};
}

}  // namespace talvoren::image_generator
