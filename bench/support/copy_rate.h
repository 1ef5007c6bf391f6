// The rate the memory moves at when nothing but copying is done: the yardstick of the
// benchmarks' times.
#pragma once

#include <atomic>
#include <barrier>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace talvoren::bench {

// A copy of a block of memory on all the threads the process may use, each a slice of whole
// cache lines, with non-temporal stores: a frame written once is not read back from the caches.
class FrameCopy {
  public:
    // Makes both blocks and the threads and copies once, untimed, to map the pages.
    explicit FrameCopy(std::size_t bytes);
    ~FrameCopy();
    FrameCopy(const FrameCopy&) = delete;
    FrameCopy& operator=(const FrameCopy&) = delete;

    // One copy of the whole block; its seconds.
    double seconds();

  private:
    struct Aligned {
        void operator()(unsigned char* bytes) const;
    };
    using Block = std::unique_ptr<unsigned char[], Aligned>;

    std::size_t bytes_;
    Block from_;
    Block to_;
    std::barrier<> sync_;
    std::atomic<bool> done_{false};
    std::vector<std::jthread> threads_;
};

// Bytes per second, read and written, of copying a float RGBA frame of width x height: the
// median of several copies.
double frame_copy_rate(std::int64_t width, std::int64_t height);

}  // namespace talvoren::bench
