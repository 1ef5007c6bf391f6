/*
 * Checks whether a path can take the output, and replaces what is there through a temporary file
 * in the same folder. The replacement runs in a fixed order: create the file, let the caller write
 * into it, flush and close it, rename it over the output. Errors are thrown as exceptions, and the
 * temporary file's destructor does the cleanup for whichever step was reached. The location check
 * is separate and reserves nothing, so the later steps still test each system call.
 */
#include "tools/render/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace talvoren::render {
namespace {

[[noreturn]] void fail(const std::string& path, const std::string& reason) {
    throw std::runtime_error("output '" + path + "': " + reason);
}

std::string system_reason() {
    return std::strerror(errno);
}

const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "something other than a file";
}

// "out/a.png" gives "out"; a bare "a.png" has no parent path and gives ".", the current folder.
std::string folder_of(const std::string& path) {
    const std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
}

// The file replace_output_file writes before it takes the output's place. It remembers which
// file it made, so that only that one is ever removed, even if the name was taken over since.
class TemporaryFile final : public OutputFileWriter {
  public:
    explicit TemporaryFile(const std::string& output) : output_(output) {
        for (int attempt = 0; attempt < temporary_name_attempts; ++attempt) {
            name_ = temporary_output_name(output, attempt);
            // O_EXCL refuses any name that exists, a symbolic link included.
            fd_ = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd_ >= 0) {
                break;
            }
            // Only a taken name is worth another attempt; a missing folder or a refused permission
            // would fail alike under the next name.
            if (errno != EEXIST) {
                fail(output_, "cannot create a file beside it: " + system_reason());
            }
        }
        if (fd_ < 0) {
            fail(output_, "every temporary name beside it is taken");
        }
        struct stat made {};
        if (::fstat(fd_, &made) != 0) {
            // A constructor that throws gets no destructor call, so the file is closed and removed
            // here. The reason is copied first because close and unlink can overwrite errno.
            const std::string reason = system_reason();
            ::close(fd_);
            ::unlink(name_.c_str());
            fail(output_, "cannot examine the file made beside it: " + reason);
        }
        device_ = made.st_dev;
        inode_ = made.st_ino;
    }

    ~TemporaryFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!placed_) {
            remove_if_ours();
        }
    }

    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void write_at(std::uint64_t offset, std::span<const unsigned char> bytes) override {
        std::size_t done = 0;
        while (done < bytes.size()) {
            // The explicit offset is what allows writes in any order. A short write resumes where
            // it stopped: of 10 bytes at offset 100 with 4 written, the next call puts 6 at 104.
            const ssize_t written = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                             static_cast<off_t>(offset + done));
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                fail(output_, "cannot be written: " + system_reason());
            }
            done += static_cast<std::size_t>(written);
        }
    }

    const std::string& path() const override { return output_; }

    // Flushed before the rename, so the output never names a file whose data is still in flight.
    void flush_and_close() {
        if (::fsync(fd_) != 0) {
            fail(output_, "cannot be flushed to disk: " + system_reason());
        }
        // The member is cleared before the close, so that the destructor does not close the same
        // number again if this close reports an error.
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            fail(output_, "cannot be written: " + system_reason());
        }
    }

    void rename_over_output() {
        if (::rename(name_.c_str(), output_.c_str()) != 0) {
            fail(output_, "cannot replace it: " + system_reason());
        }
        // Set only after the rename succeeded; until then the destructor still has a file to
        // remove.
        placed_ = true;
    }

  private:
    void remove_if_ours() const {
        struct stat now {};
        // lstat looks at the name itself, not through a link put there. Device and inode are
        // compared together because inode numbers are unique only within one file system.
        if (::lstat(name_.c_str(), &now) == 0 && now.st_dev == device_ && now.st_ino == inode_) {
            ::unlink(name_.c_str());
        }
    }

    std::string output_;
    std::string name_;
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    bool placed_ = false;
};

}  // namespace

void check_output_location(const std::string& path) {
    // lstat and stat only: opening a FIFO or a device could block or act on it.
    struct stat there {};
    if (::lstat(path.c_str(), &there) == 0) {
        if (S_ISLNK(there.st_mode)) {
            // A link that leads nowhere is fine: the rename replaces the link, never its target.
            struct stat target {};
            if (::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) {
                fail(path, std::string("a link to ") + kind_of(target.st_mode) +
                               ", not to a regular file");
            }
        } else if (!S_ISREG(there.st_mode)) {
            fail(path, std::string(kind_of(there.st_mode)) + ", not a regular file");
        }
    } else if (errno != ENOENT) {
        // A missing folder also yields ENOENT, so it passes here and is reported by the folder
        // check below.
        fail(path, "cannot be examined: " + system_reason());
    }

    const std::string folder = folder_of(path);
    struct stat folder_status {};
    if (::stat(folder.c_str(), &folder_status) != 0) {
        fail(path, "its folder cannot be found: " + system_reason());
    }
    if (!S_ISDIR(folder_status.st_mode)) {
        fail(path, "its folder '" + folder + "' is not a folder");
    }
    // Creating and renaming entries needs write and search permission on the folder. The mode of
    // an existing output is not consulted, because that file is replaced rather than written into.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        fail(path, "its folder cannot be written: " + system_reason());
    }
}

void replace_output_file(const std::string& path, std::span<const unsigned char> bytes) {
    replace_output_file(path, [&](OutputFileWriter& file) { file.write_at(0, bytes); });
}

void replace_output_file(const std::string& path,
                         const std::function<void(OutputFileWriter&)>& write) {
    TemporaryFile file(path);
    write(file);
    file.flush_and_close();
    file.rename_over_output();
}

// For "out/a.png", process 1234 and attempt 0 this gives "out/.a.png.1234.0.partial". Staying in
// the output's folder keeps the rename within one directory.
std::string temporary_output_name(const std::string& path, int attempt) {
    const std::filesystem::path output(path);
    std::string name = ".";
    name += output.filename().string();
    name += '.';
    name += std::to_string(::getpid());
    name += '.';
    name += std::to_string(attempt);
    name += ".partial";
    return (output.parent_path() / name).string();
}

}  // namespace talvoren::render
