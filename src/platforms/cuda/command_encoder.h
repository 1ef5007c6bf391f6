#pragma once

#include <armadillo>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "src/platforms/cuda/memory_holder.h"
#include "src/platforms/cuda/texture_desc.h"

namespace talvoren {

// Binds a kernel's arguments by index, index 0 first, and turns the size of the work into a
// launch grid. One encoder is made per launch.
//
// Vector and matrix values are the framework's fixed-size Armadillo types (the math types derive
// from them); boolean vectors are std::array<bool, N>. Every index from 0 to the highest one used
// must be set before the launch; the launch reports an index left unset.
class CommandEncoder {
  public:
    struct Size {
        std::uint64_t width = 0;
        std::uint64_t height = 0;
        std::uint64_t depth = 0;
    };
    struct ComputeSize {
        Size grid;
        Size block;
        // Blocks in one depth layer.
        std::uint64_t block_count = 0;
    };

    template <typename T, arma::uword N>
    using vector = typename arma::Col<T>::template fixed<N>;
    template <arma::uword N>
    using matrix = typename arma::Mat<float>::template fixed<N, N>;

    virtual ~CommandEncoder() = default;

    virtual std::int64_t get_max_threads_per_block() const = 0;
    ComputeSize get_compute_size(const Texture& texture);
    ComputeSize get_compute_size(const Size& size);
    // Default: blocks of get_max_threads_per_block threads and a grid counted in threads, for
    // back ends that launch by global size.
    virtual ComputeSize get_compute_size(std::uint64_t width, std::uint64_t height,
                                         std::uint64_t depth);

    // Defaults set each value as its bytes (one byte per boolean).
    virtual void set(const std::array<bool, 4>& value, std::size_t index);
    virtual void set(const std::array<bool, 3>& value, std::size_t index);
    virtual void set(const std::array<bool, 2>& value, std::size_t index);
    virtual void set(const vector<std::int32_t, 4>& value, std::size_t index);
    virtual void set(const vector<std::int32_t, 3>& value, std::size_t index);
    virtual void set(const vector<std::int32_t, 2>& value, std::size_t index);
    virtual void set(const vector<std::uint32_t, 4>& value, std::size_t index);
    virtual void set(const vector<std::uint32_t, 3>& value, std::size_t index);
    virtual void set(const vector<std::uint32_t, 2>& value, std::size_t index);
    virtual void set(const matrix<4>& value, std::size_t index);
    virtual void set(const matrix<3>& value, std::size_t index);
    virtual void set(const matrix<2>& value, std::size_t index);
    virtual void set(const vector<float, 4>& value, std::size_t index);
    virtual void set(const vector<float, 3>& value, std::size_t index);
    virtual void set(const vector<float, 2>& value, std::size_t index);
    virtual void set(float value, std::size_t index);
    virtual void set(std::uint32_t value, std::size_t index);
    virtual void set(std::uint16_t value, std::size_t index);
    virtual void set(std::uint8_t value, std::size_t index);
    virtual void set(int value, std::size_t index);
    virtual void set(std::int16_t value, std::size_t index);
    virtual void set(std::int8_t value, std::size_t index);
    virtual void set(char value, std::size_t index);
    virtual void set(bool value, std::size_t index);
    // A block of bytes, copied.
    virtual void set(const void* bytes, std::size_t length, std::size_t index) = 0;
    // The buffer's device pointer; a null buffer sets nothing.
    virtual void set(const std::shared_ptr<MemoryHolder>& buffer, std::size_t index) = 0;
    // The texture's record; the caller keeps the texture alive until the launch.
    virtual void set(const Texture& texture, std::size_t index) = 0;
};

// The launch size of a texture; all zero for an empty handle.
CommandEncoder::Size encoder_size_from_texture(const Texture& texture);

}  // namespace talvoren
