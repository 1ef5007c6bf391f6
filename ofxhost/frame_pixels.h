#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace ofxhost {

// Storage of frame pixels that reads as zeros from the start without being filled: it comes from
// calloc, which maps a frame-sized run as fresh pages the system hands out zeroed when they are
// first touched. A fresh frame of zeros then costs no pass over its bytes on the thread that
// makes it; whoever writes the frame first (a render's copy threads) brings its pages in.
// Elements made without a value are left as the storage holds them: zeros in fresh storage, and
// their earlier values where a vector grows again into room it shrank from.
template <class T>
struct ZeroedStorage {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>,
                  "zero bytes must be a value of T");
    using value_type = T;

    ZeroedStorage() = default;
    template <class U>
    ZeroedStorage(const ZeroedStorage<U>&) noexcept {}

    T* allocate(std::size_t count) {
        void* storage = std::calloc(count, sizeof(T));
        if (storage == nullptr) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(storage);
    }
    void deallocate(T* storage, std::size_t) noexcept { std::free(storage); }

    template <class U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }

    friend bool operator==(const ZeroedStorage&, const ZeroedStorage&) noexcept { return true; }
};

// Float samples of a frame; FramePixels(n) is n zeros without a fill.
using FramePixels = std::vector<float, ZeroedStorage<float>>;

}  // namespace ofxhost
