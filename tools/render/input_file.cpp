#include "tools/render/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

}  // namespace

std::vector<unsigned char> read_input_file(const std::string& path, std::uint64_t largest) {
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
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        fail("not a regular file");
    }
    if (static_cast<std::uint64_t>(status.st_size) > largest) {
        fail("the file is larger than any frame within the size limit needs");
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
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
