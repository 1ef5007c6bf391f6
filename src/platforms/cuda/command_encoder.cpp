/*
 * Supplies the default behaviour of the argument encoder: working out block and grid sizes, and
 * turning typed values into bytes. The typed set overloads all end in the pure virtual set that
 * takes a pointer and a length, so a back end has to implement that one and may override the rest.
 * The bytes often come from a parameter or a local array, so that function must copy them before
 * it returns.
 */
#include "src/platforms/cuda/command_encoder.h"

#include "src/platforms/cuda/texture_holder.h"

namespace talvoren {

namespace {

// Division rounded up, so a partly filled block still counts: 1080 over 16 gives 68. A zero extent
// gives zero blocks; block must not be zero.
std::uint64_t blocks_over(std::uint64_t extent, std::uint64_t block) {
    return (extent + block - 1) / block;
}

template <std::size_t N>
void set_bool_bytes(CommandEncoder& encoder, const std::array<bool, N>& value, std::size_t index) {
    // Each boolean becomes exactly one byte of 0 or 1, whatever size the host gives to bool.
    std::array<std::uint8_t, N> bytes{};
    for (std::size_t i = 0; i < N; ++i) {
        bytes[i] = value[i] ? 1 : 0;
    }
    encoder.set(bytes.data(), N, index);
}

template <typename T>
void set_elements(CommandEncoder& encoder, const T& value, std::size_t index) {
    // Armadillo stores elements tightly and matrices column by column. A matrix<3> is thus bound
    // as 36 bytes, its first column first, and the kernel's parameter must have that same unpadded
    // layout.
    encoder.set(value.memptr(), value.n_elem * sizeof(typename T::elem_type), index);
}

}  // namespace

CommandEncoder::ComputeSize CommandEncoder::get_compute_size(const Texture& texture) {
    return get_compute_size(encoder_size_from_texture(texture));
}

CommandEncoder::ComputeSize CommandEncoder::get_compute_size(const Size& size) {
    return get_compute_size(size.width, size.height, size.depth);
}

CommandEncoder::ComputeSize CommandEncoder::get_compute_size(std::uint64_t width,
                                                             std::uint64_t height,
                                                             std::uint64_t depth) {
    // The block shape depends on the thread limit: 256 gives 16 x 16, 512 gives 32 x 16, 1024
    // gives 64 x 16 and 2048 gives 64 x 32. Integer division keeps the product of the sides within
    // the limit.
    const auto threads = static_cast<std::uint64_t>(get_max_threads_per_block());
    ComputeSize size;
    if (threads <= 256) {
        size.block = {16, threads / 16, 1};
    } else if (threads <= 1024) {
        size.block = {threads / 16, 16, 1};
    } else {
        size.block = {threads / 32, 32, 1};
    }
    const std::uint64_t columns = blocks_over(width, size.block.width);
    const std::uint64_t rows = blocks_over(height, size.block.height);
    // The grid counts threads and is rounded up to whole blocks, so it can reach past the texture.
    // With 16 x 16 blocks, 1920 x 1080 becomes 120 x 68 blocks, a grid of 1920 x 1088 and a
    // block_count of 8160. Depth needs no rounding because blocks are one layer deep.
    size.grid = {size.block.width * columns, size.block.height * rows, depth};
    size.block_count = columns * rows;
    return size;
}

void CommandEncoder::set(const std::array<bool, 4>& value, std::size_t index) {
    set_bool_bytes(*this, value, index);
}
void CommandEncoder::set(const std::array<bool, 3>& value, std::size_t index) {
    set_bool_bytes(*this, value, index);
}
void CommandEncoder::set(const std::array<bool, 2>& value, std::size_t index) {
    set_bool_bytes(*this, value, index);
}
void CommandEncoder::set(const vector<std::int32_t, 4>& value, std::size_t index) {
    set_elements(*this, value, index);
}
void CommandEncoder::set(const vector<std::int32_t, 3>& value, std::size_t index) {
    set_elements(*this, value, index);
}
void CommandEncoder::set(const vector<std::int32_t, 2>& value, std::size_t index) {
    set_elements(*this, value, index);
}
void CommandEncoder::set(const vector<std::uint32_t, 4>& value, std::size_t index) {
    set_elements(*this, value, index);
}
void CommandEncoder::set(const vector<std::uint32_t, 3>& value, std::size_t index) {
    set_elements(*this, value, index);
}
void CommandEncoder::set(const vector<std::uint32_t, 2>& value, std::size_t index) {
    set_elements(*this, value, index);
}
void CommandEncoder::set(const matrix<4>& value, std::size_t index) {
    set_elements(*this, value, index);
}
void CommandEncoder::set(const matrix<3>& value, std::size_t index) {
    set_elements(*this, value, index);
}
void CommandEncoder::set(const matrix<2>& value, std::size_t index) {
    set_elements(*this, value, index);
}
void CommandEncoder::set(const vector<float, 4>& value, std::size_t index) {
    set_elements(*this, value, index);
}
void CommandEncoder::set(const vector<float, 3>& value, std::size_t index) {
    set_elements(*this, value, index);
}
void CommandEncoder::set(const vector<float, 2>& value, std::size_t index) {
    set_elements(*this, value, index);
}
// The scalar overloads bind exactly the size of their own type, so the argument's type at the call
// must match the kernel's parameter: a double or a wider integer needs a cast first.
void CommandEncoder::set(float value, std::size_t index) {
    set(&value, sizeof value, index);
}
void CommandEncoder::set(std::uint32_t value, std::size_t index) {
    set(&value, sizeof value, index);
}
void CommandEncoder::set(std::uint16_t value, std::size_t index) {
    set(&value, sizeof value, index);
}
void CommandEncoder::set(std::uint8_t value, std::size_t index) {
    set(&value, sizeof value, index);
}
void CommandEncoder::set(int value, std::size_t index) {
    set(&value, sizeof value, index);
}
// Without the overloads for narrow types, such a value would be promoted to int and bound as four
// bytes instead of its own size.
void CommandEncoder::set(std::int16_t value, std::size_t index) {
    set(&value, sizeof value, index);
}
void CommandEncoder::set(std::int8_t value, std::size_t index) {
    set(&value, sizeof value, index);
}
// char is a type distinct from std::int8_t and std::uint8_t, so it needs its own overload to stay
// one byte.
void CommandEncoder::set(char value, std::size_t index) {
    set(&value, sizeof value, index);
}
void CommandEncoder::set(bool value, std::size_t index) {
    set(&value, sizeof value, index);
}

CommandEncoder::Size encoder_size_from_texture(const Texture& texture) {
    // An empty handle gives a zero size, which get_compute_size turns into a grid with no blocks.
    if (texture == nullptr) {
        return {};
    }
    return {texture->get_width(), texture->get_height(), texture->get_depth()};
}

}  // namespace talvoren
