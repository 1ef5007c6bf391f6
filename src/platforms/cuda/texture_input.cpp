/*
 * Turns encoded images or raw pixels into a texture held in impl_. Encoded data is first decoded
 * to four-channel pixels and then follows the route of raw pixels: load_from_image picks the
 * dimensionality, and upload makes the texture and puts it in place of the held one. The vector
 * overloads go through load_vector, which checks their length; the pointer overloads have no
 * length to check, so their caller must supply enough bytes.
 */
#include "src/platforms/cuda/texture_input.h"

#include <cuda_runtime.h>

#include <exception>
#include <string>

#include "src/platforms/cuda/context.h"
#include "src/platforms/cuda/cuda_check.h"
#include "src/platforms/cuda/image_decode.h"
#include "src/platforms/cuda/texture_holder.h"

namespace talvoren {

namespace {

constexpr int not_supported = 300;
constexpr int failed = 400;
constexpr int short_transfer = 603;

Error error_of(int code, const std::string& message) {
    return Error(make_error_code(code), message);
}

// Describes host memory, not device storage: rgba16_float falls under the default because its host
// pixels are four 32-bit floats, 4 x 4 = 16 bytes.
std::size_t host_bytes_per_pixel(TextureDesc::PixelFormat format) {
    switch (format) {
        case TextureDesc::rgba8_uint:
            return 4;
        case TextureDesc::rgba16_uint:
            return 8;
        default:
            return 16;
    }
}

}  // namespace

// The state sits behind a shared pointer, so a copy of this object shares it: a load through one
// shows in the other.
TextureInput::TextureInput(const void* command_queue, TextureDesc::PixelFormat pixel_format)
    : impl_(std::make_shared<impl::TextureInput>(command_queue, pixel_format)) {}

TextureInput::~TextureInput() = default;

// The reference points into impl_, and the next successful load changes what it refers to; copy
// the handle to keep the old texture.
const Texture& TextureInput::get_texture() const {
    return impl_->texture;
}

Texture& TextureInput::get_texture() {
    return impl_->texture;
}

Error TextureInput::load_from_data(const char* data, std::size_t length) {
    // A null pointer counts as empty input whatever the length says, so the decoder gets an empty
    // vector and decides the result.
    if (data == nullptr) {
        length = 0;
    }
    std::vector<std::uint8_t> encoded;
    try {
        // The copy can throw when memory runs out; catching it here keeps the promise that loads
        // report errors by value.
        encoded.assign(data, data + length);
    } catch (const std::exception& error) {
        return error_of(failed, error.what());
    }
    return load_from_data(encoded);
}

Error TextureInput::load_from_data(const std::vector<std::uint8_t>& encoded) {
    std::vector<std::uint8_t> pixels;
    std::size_t width = 0;
    std::size_t height = 0;
    if (Error error = decode_texture_pixels(encoded, impl_->pixel_format, pixels, width, height)) {
        return error;
    }
    // No length check is needed, as the decoder sets the pixels and the extent together. The
    // pixels are local to this call, so the upload must finish reading them before it returns.
    return load_from_image(static_cast<const void*>(pixels.data()), width, height, 1);
}

Error TextureInput::decode(const std::vector<std::uint8_t>& encoded,
                           std::vector<std::uint8_t>& pixels, std::size_t& width,
                           std::size_t& height, std::size_t& channels) {
    return decode_image(encoded, impl_->pixel_format, pixels, width, height, channels);
}

Error TextureInput::unsupported() {
    return error_of(not_supported, "");
}

Error TextureInput::load_cube(const void*, std::size_t) {
    return unsupported();
}

Error TextureInput::load_from_image(const void* pixels, std::size_t width, std::size_t height) {
    return load_from_image(pixels, width, height, 1);
}

Error TextureInput::load_from_image(const void* pixels, std::size_t width, std::size_t height,
                                    std::size_t depth) {
    // Depth is tested first, so 64 x 1 x 4 is 3D, while 256 x 1 x 1 is 1D and 256 x 2 x 1 is 2D.
    const TextureDesc::Type type = depth >= 2    ? TextureDesc::three_d
                                   : height == 1 ? TextureDesc::one_d
                                                 : TextureDesc::two_d;
    return upload(pixels, width, height, depth, type);
}

Error TextureInput::load_cube(const std::vector<float>&, std::size_t) {
    return unsupported();
}

Error TextureInput::load_from_image(const std::vector<float>& pixels, std::size_t width,
                                    std::size_t height) {
    // The length is passed in bytes: 16 floats count as 64, enough for a 2 x 2 image in a float
    // format.
    return load_vector(pixels.data(), pixels.size() * sizeof(float), width, height, 1);
}

Error TextureInput::load_from_image(const std::vector<std::uint8_t>& pixels, std::size_t width,
                                    std::size_t height) {
    return load_from_image(pixels, width, height, 1);
}

Error TextureInput::load_from_image(const std::vector<std::uint8_t>& pixels, std::size_t width,
                                    std::size_t height, std::size_t depth) {
    return load_vector(pixels.data(), pixels.size(), width, height, depth);
}

Error TextureInput::decode_image(const std::vector<std::uint8_t>& encoded,
                                 TextureDesc::PixelFormat format, std::vector<std::uint8_t>& pixels,
                                 std::size_t& width, std::size_t& height, std::size_t& channels) {
    // Cleared first and set to 4 only after success, so a failed decode leaves 0 here.
    channels = 0;
    if (Error error = decode_texture_pixels(encoded, format, pixels, width, height)) {
        return error;
    }
    channels = 4;
    return Error();
}

Error TextureInput::upload(const void* pixels, std::size_t width, std::size_t height,
                           std::size_t depth, TextureDesc::Type type) {
    TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.depth = depth;
    desc.channels = 4;
    desc.pixel_format = impl_->pixel_format;
    desc.type = type;
    desc.mem_flags = 1;
    try {
        // The new texture stays in a local until everything has succeeded. Null pixels make a
        // texture with nothing uploaded.
        Texture texture = TextureHolder::Make(impl_->get_cu_command_queue(), desc, pixels, false);
        if (!texture) {
            return error_of(not_supported, "Texture could not be created from the image");
        }
        if (impl_->wait_until_completed) {
            // The pixels may be the caller's temporary: the copy is done before they go.
            cuda::ContextGuard guard(*impl_);
            cuda::check(cudaStreamSynchronize(impl_->get_cu_command_queue()),
                        "cudaStreamSynchronize(impl_->get_cu_command_queue())");
        }
        // Done last: if making the texture or waiting for the stream throws, the previous texture
        // is still in place.
        impl_->texture = std::move(texture);
    } catch (const std::exception& error) {
        // texture::memory_exception is a std::exception too, so its user-facing text arrives here
        // as the message of error 400.
        return error_of(failed, error.what());
    }
    return Error();
}

Error TextureInput::load_vector(const void* data, std::size_t bytes, std::size_t width,
                                std::size_t height, std::size_t depth) {
    // Counted in long double so that a huge extent cannot wrap into a small one.
    const long double needed = static_cast<long double>(width) * height * depth *
                               host_bytes_per_pixel(impl_->pixel_format);
    // A 2 x 2 rgba8_uint image needs 2 x 2 x 1 x 4 = 16 bytes: 15 are refused, while 20 pass and
    // the last 4 go unused.
    if (static_cast<long double>(bytes) < needed) {
        return error_of(short_transfer, "Pixel data shorter than the image");
    }
    return load_from_image(data, width, height, depth);
}

}  // namespace talvoren
