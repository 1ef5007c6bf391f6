#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace talvoren::render {

// Storage of a file's bytes read whole. A frame-sized run is a mapping of its own that the
// system may back with huge pages: a read into fresh 4 KiB pages faults on each of them, which
// costs more than the copy itself. Elements start as the storage holds them (zeros) and are
// not filled first.
template <class T>
struct FileStorage {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>);
    using value_type = T;

    FileStorage() = default;
    template <class U>
    FileStorage(const FileStorage<U>&) noexcept {}

    T* allocate(std::size_t count);
    void deallocate(T* storage, std::size_t count) noexcept;

    template <class U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }

    friend bool operator==(const FileStorage&, const FileStorage&) noexcept { return true; }
};

using FileBytes = std::vector<unsigned char, FileStorage<unsigned char>>;

// The whole of the file at `path`, from a regular file only: stat comes first, so that a device
// is never opened; the file is opened non-blocking, so that a FIFO put there meanwhile is refused
// instead of waited on, and checked again once open. A file of more than `largest` bytes is not
// read. Throws std::runtime_error with a one-line reason naming the path.
FileBytes read_input_file(const std::string& path, std::uint64_t largest);

}  // namespace talvoren::render
