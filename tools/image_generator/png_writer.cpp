#include "tools/image_generator/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace talvoren::image_generator {

namespace {

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void no_flush(png_structp) {}

// libpng is C: nothing may unwind through it, and a build step that cannot encode has failed.
[[noreturn]] void fail(png_structp, png_const_charp message) {
    std::fprintf(stderr, "png encoder: %s\n", message);
    std::_Exit(1);
}

// The two layouts the families use: RGBA with a physical size and an international text chunk,
// or RGB with a plain text chunk.
enum class Layout { rgba_phys_itxt, rgb_text };

std::vector<std::uint8_t> encode_png(std::uint32_t width, std::uint32_t height, Layout layout,
                                     const std::string& note, const RowSource& rows) {
    const bool rgba = layout == Layout::rgba_phys_itxt;
    const std::uint32_t channels = rgba ? 4 : 3;
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, nullptr);
    if (png == nullptr) {
        throw std::runtime_error("png_create_write_struct failed");
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("png_create_info_struct failed");
    }
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * channels);
    {
        png_set_write_fn(png, &out, append_bytes, no_flush);
        // Each row mostly repeats the one above it: the Up filter turns it into zeros, which
        // run-length matching packs tightly and fast.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_set_compression_strategy(png, Z_RLE);
        png_set_compression_level(png, 6);
        // A buffer that holds the whole compressed stream makes libpng write a single IDAT.
        const uLong filtered =
            static_cast<uLong>(height) * (1u + static_cast<uLong>(width) * channels);
        png_set_compression_buffer_size(png, compressBound(filtered) + 1024);
        png_set_IHDR(png, info, width, height, 8,
                     rgba ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_text text{};
        text.key = const_cast<char*>("Comment");
        text.text = const_cast<char*>(note.c_str());
        if (rgba) {
            png_set_pHYs(png, info, 2835, 2835, PNG_RESOLUTION_METER);
            text.compression = PNG_ITXT_COMPRESSION_NONE;
            text.lang = const_cast<char*>("");
            text.lang_key = const_cast<char*>("");
        } else {
            text.compression = PNG_TEXT_COMPRESSION_NONE;
        }
        png_set_text(png, info, &text, 1);
        png_write_info(png, info);
        for (std::uint32_t y = 0; y < height; ++y) {
            rows(y, row.data());
            png_write_row(png, row.data());
        }
        png_write_end(png, info);
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

std::vector<std::uint8_t> encode_rgba_png(std::uint32_t width, std::uint32_t height,
                                          const std::string& note, const RowSource& rows) {
    return encode_png(width, height, Layout::rgba_phys_itxt, note, rows);
}

std::vector<std::uint8_t> encode_rgb_png(std::uint32_t width, std::uint32_t height,
                                         const std::string& note, const RowSource& rows) {
    return encode_png(width, height, Layout::rgb_text, note, rows);
}

}  // namespace talvoren::image_generator
