/*
 * Measures memory copy speed with a team of threads that live as long as their FrameCopy. Each
 * thread owns a fixed slice and meets the caller at one shared barrier twice per copy, once to
 * start and once to finish, so the caller's clock spans the slowest slice. The rate is taken from
 * the median of repeated copies.
 */
#include "bench/support/copy_rate.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace talvoren::bench {
namespace {

constexpr std::size_t line = 64;

std::size_t usable_threads() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
        return static_cast<std::size_t>(CPU_COUNT(&set));
    }
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one.
    return std::max(1u, std::thread::hardware_concurrency());
}

std::size_t whole_lines(std::size_t bytes) {
    return (bytes + line - 1) / line;
}

// Both pointers must be 16-byte aligned and bytes a multiple of 64, since each step moves four
// 16-byte registers and no tail is handled. The closing fence orders the streaming stores before
// the thread reports its slice done.
void copy_lines(const unsigned char* from, unsigned char* to, std::size_t bytes) {
#if defined(__SSE2__)
    const auto* source = reinterpret_cast<const __m128i*>(from);
    auto* destination = reinterpret_cast<__m128i*>(to);
    for (std::size_t i = 0; i < bytes / sizeof(__m128i); i += 4) {
        const __m128i a = _mm_load_si128(source + i);
        const __m128i b = _mm_load_si128(source + i + 1);
        const __m128i c = _mm_load_si128(source + i + 2);
        const __m128i d = _mm_load_si128(source + i + 3);
        _mm_stream_si128(destination + i, a);
        _mm_stream_si128(destination + i + 1, b);
        _mm_stream_si128(destination + i + 2, c);
        _mm_stream_si128(destination + i + 3, d);
    }
    _mm_sfence();
#else
    std::memcpy(to, from, bytes);
#endif
}

}  // namespace

void FrameCopy::Aligned::operator()(unsigned char* bytes) const {
    ::operator delete[](bytes, std::align_val_t{line});
}

// The barrier expects every copier plus the calling thread; a count that differs from the threads
// started below would leave the waits unbalanced.
FrameCopy::FrameCopy(std::size_t bytes)
    : bytes_(whole_lines(bytes) * line),
      from_(new (std::align_val_t{line}) unsigned char[bytes_]),
      to_(new (std::align_val_t{line}) unsigned char[bytes_]),
      sync_(static_cast<std::ptrdiff_t>(std::min(usable_threads(), whole_lines(bytes)) + 1)) {
    // Writing the source gives it real pages of its own before it is read.
    std::memset(from_.get(), 1, bytes_);
    const std::size_t lines = whole_lines(bytes);
    const std::size_t count = std::min(usable_threads(), lines);
    for (std::size_t t = 0; t < count; ++t) {
        // Multiplying before dividing spreads the remainder and leaves no gaps: 10 lines over 4
        // threads split at 0, 2, 5, 7 and 10.
        const std::size_t first = lines * t / count * line;
        const std::size_t last = lines * (t + 1) / count * line;
        threads_.emplace_back([this, first, last] {
            for (;;) {
                sync_.arrive_and_wait();
                if (done_.load()) {
                    return;
                }
                copy_lines(from_.get() + first, to_.get() + first, last - first);
                sync_.arrive_and_wait();
            }
        });
    }
    seconds();
}

FrameCopy::~FrameCopy() {
    // Set before arriving, so the released copiers see it and return instead of copying. The
    // threads are the last member, so they are joined before the barrier and blocks go.
    done_.store(true);
    sync_.arrive_and_wait();
}

double FrameCopy::seconds() {
    // The clock starts before the copiers are let go: read after, it would start only when
    // this thread is scheduled again, which on a busy or single core is after the copy.
    const auto start = std::chrono::steady_clock::now();
    sync_.arrive_and_wait();
    sync_.arrive_and_wait();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double frame_copy_rate(std::int64_t width, std::int64_t height) {
    constexpr int copies = 9;
    const auto frame = static_cast<std::size_t>(width * height) * 16;
    FrameCopy copy(frame);
    std::vector<double> seconds;
    for (int i = 0; i < copies; ++i) {
        seconds.push_back(copy.seconds());
    }
    // Puts the fifth smallest of the nine times at index 4, so a few slow copies don't shift the
    // result.
    std::nth_element(seconds.begin(), seconds.begin() + copies / 2, seconds.end());
    const double median = seconds[copies / 2];
    return median > 0.0 ? 2.0 * static_cast<double>(frame) / median : 0.0;
}

}  // namespace talvoren::bench
