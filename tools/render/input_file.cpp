/*
 * Reads a whole regular file into a byte vector whose storage comes zeroed from calloc or from an
 * anonymous mapping. The size taken from the open descriptor settles both the limit check and the
 * length of the vector, which a loop of reads then fills. Allocation and release choose between
 * heap and mapping by the same size test, so both must be given the same count.
 */
#include "tools/render/input_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace talvoren::render {
namespace {

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

constexpr std::size_t huge_page = std::size_t{2} << 20;

// Runs this long get a mapping of their own.
bool mapped(std::size_t bytes) {
    return bytes >= huge_page;
}

// Rounds up to whole huge pages: 3 MiB becomes 4 MiB, while exactly 2 MiB stays as it is. Release
// has to compute the same length that was mapped.
std::size_t mapping_bytes(std::size_t bytes) {
    return (bytes + huge_page - 1) / huge_page * huge_page;
}

}  // namespace

template <class T>
T* FileStorage<T>::allocate(std::size_t count) {
    // A count whose byte size would wrap around is refused, since the product below would then ask
    // for too little storage.
    if (count > SIZE_MAX / sizeof(T)) {
        throw std::bad_alloc();
    }
    const std::size_t bytes = count * sizeof(T);
    if (!mapped(bytes)) {
        void* storage = std::calloc(count, sizeof(T));
        if (storage == nullptr) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(storage);
    }
    void* storage = ::mmap(nullptr, mapping_bytes(bytes), PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (storage == MAP_FAILED) {
        throw std::bad_alloc();
    }
    ::madvise(storage, mapping_bytes(bytes), MADV_HUGEPAGE);
    return static_cast<T*>(storage);
}

template <class T>
void FileStorage<T>::deallocate(T* storage, std::size_t count) noexcept {
    const std::size_t bytes = count * sizeof(T);
    if (mapped(bytes)) {
        ::munmap(storage, mapping_bytes(bytes));
    } else {
        std::free(storage);
    }
}

// The member definitions live in this source file, so an element type without such a line would
// fail to link.
template struct FileStorage<unsigned char>;

FileBytes read_input_file(const std::string& path, std::uint64_t largest) {
    const auto fail = [&](const std::string& reason) {
        throw std::runtime_error("input '" + path + "': " + reason);
    };
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        fail(errno == ENOENT ? std::string("no such file")
                             : "cannot be examined: " + std::string(std::strerror(errno)));
    }
    if (!S_ISREG(status.st_mode)) {
        fail("not a regular file");
    }
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        fail("cannot be opened for reading: " + std::string(std::strerror(errno)));
    }
    // Refills status from the descriptor, so the size used below belongs to the file that was
    // opened, even if the path leads elsewhere by now.
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        fail("not a regular file");
    }
    if (static_cast<std::uint64_t>(status.st_size) > largest) {
        fail("the file is larger than any frame within the size limit needs");
    }
    FileBytes bytes(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        // One read may deliver less than was asked, so the next continues at done. The request is
        // never for zero bytes, which makes a result of 0 mean end of file.
        const ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            fail("cannot be read: " + std::string(std::strerror(errno)));
        }
        if (got == 0) {
            // The file shrank while it was read; what was there is all there is.
            bytes.resize(done);
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

}  // namespace talvoren::render
