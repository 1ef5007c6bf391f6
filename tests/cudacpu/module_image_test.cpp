// Damaged, tampered and unreadable module files are refused by cuModuleLoad before anything is
// mapped, with the error a real driver gives for each: an invalid image, or a file it cannot
// read. A test that crashes instead is the fault these guard against.
#include <elf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/cudacpu/test_support.h"
#include "tests/platform/scratch.h"

namespace {

using Bytes = std::vector<unsigned char>;
using talvoren::test::TempFolder;

// A file that cannot be opened gives an empty vector and no error here; AWholeCopyLoads checks the
// size for that reason.
Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const Bytes& bytes) {
    // Truncating matters because tests write the same path repeatedly, and a shorter image must
    // not keep the tail of a longer one. The stream closes on return, so the bytes are in the file
    // before it is loaded.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Copies the value out, because the offset may not be aligned for T. There is no bounds check:
// offset + sizeof(T) must lie within bytes.
template <typename T>
T read_at(const Bytes& bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// The size written is that of T. Callers that pass plain constants name the type, as in
// write_at<Elf64_Half>, since a deduced int would write four bytes and spill into the next header
// field.
template <typename T>
void write_at(Bytes& bytes, std::size_t offset, const T& value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Offset of the first loadable segment's program header.
std::size_t first_load_header(const Bytes& module) {
    // Assumes a well-formed module, so it is applied to the untouched one and not to a damaged
    // copy.
    const auto header = read_at<Elf64_Ehdr>(module, 0);
    for (std::size_t i = 0; i < header.e_phnum; ++i) {
        const std::size_t at = header.e_phoff + i * sizeof(Elf64_Phdr);
        if (read_at<Elf64_Phdr>(module, at).p_type == PT_LOAD) {
            return at;
        }
    }
    // ADD_FAILURE marks the test as failed but does not stop it, hence the return value.
    ADD_FAILURE() << "the test module has no loadable segment";
    return 0;
}

// Holds the intact module in memory and a path in a folder of the test's own. Tests change copies
// of the bytes, write them to that path and look at what loading returns.
class ModuleFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        cudacpu::testing::reset();
        cudacpu::testing::set_nan_fill(true);
    }

    // cuModuleLoad of a file holding `bytes`; a module that loads is unloaded again.
    CUresult load(const Bytes& bytes) {
        write_file(path, bytes);
        return load_path(path);
    }

    // Also used alone by tests whose path must not be written first, such as the one with a pipe.
    static CUresult load_path(const std::string& file) {
        CUmodule module = nullptr;
        const CUresult result = cuModuleLoad(&module, file.c_str());
        if (result == CUDA_SUCCESS) {
            // Unloading keeps one load from affecting the next in tests that load many images in
            // turn.
            EXPECT_EQ(cuModuleUnload(module), CUDA_SUCCESS);
        }
        return result;
    }

    const Bytes module = read_file(CUDACPU_TEST_MODULE);
    // Must be declared before path, which is built from it, as members are initialised in order of
    // declaration.
    TempFolder folder;
    const std::string path = folder / "module.fatbin";
};

// The control for the tests below: the same bytes load when nothing is changed, so their refusals
// come from the damage. The size check catches a module that could not be read.
TEST_F(ModuleFiles, AWholeCopyLoads) {
    ASSERT_GT(module.size(), sizeof(Elf64_Ehdr));
    EXPECT_EQ(load(module), CUDA_SUCCESS);
}

TEST_F(ModuleFiles, ATruncatedModuleIsAnInvalidImage) {
    // The lengths are taken from the module's own headers, so the cuts stay at the intended places
    // when the module is rebuilt.
    const Elf64_Ehdr header = read_at<Elf64_Ehdr>(module, 0);
    const Elf64_Phdr load_segment = read_at<Elf64_Phdr>(module, first_load_header(module));
    const std::size_t lengths[] = {
        0,
        4,
        sizeof(Elf64_Ehdr) - 1,
        sizeof(Elf64_Ehdr),
        header.e_phoff + sizeof(Elf64_Phdr),  // cut inside the program headers
        load_segment.p_offset + load_segment.p_filesz - 1,
        module.size() / 2,
        module.size() - 1,
    };
    // Each length is tried even after a failure. They range from an empty file, through one with
    // only the magic, to one that lacks just its last byte.
    for (const std::size_t length : lengths) {
        EXPECT_EQ(load(Bytes(module.begin(), module.begin() + static_cast<long>(length))),
                  CUDA_ERROR_INVALID_IMAGE)
            << length << " of " << module.size() << " bytes";
    }
}

TEST_F(ModuleFiles, GarbageIsAnInvalidImage) {
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 engine(7);
    // As long as the real module, so a refusal cannot be due to the length.
    Bytes noise(module.size());
    for (unsigned char& byte : noise) {
        byte = static_cast<unsigned char>(engine());
    }
    EXPECT_EQ(load(noise), CUDA_ERROR_INVALID_IMAGE);
    // The ELF magic alone, then noise.
    std::memcpy(noise.data(), ELFMAG, SELFMAG);
    EXPECT_EQ(load(noise), CUDA_ERROR_INVALID_IMAGE);
    EXPECT_EQ(load(Bytes(module.size(), 0)), CUDA_ERROR_INVALID_IMAGE);
}

TEST_F(ModuleFiles, AHeaderThatIsNotAWholeSharedObjectOfThisMachineIsAnInvalidImage) {
    // One way to spoil an intact module, with the text shown if the image is not refused.
    struct Damage {
        const char* what;
        std::function<void(Bytes&)> apply;
    };
    const std::size_t size = module.size();
    const std::size_t load_header = first_load_header(module);
    // Each entry breaks one thing and leaves the rest valid, so that a single check has to catch
    // it. The wrapping offset is aimed at sums: the largest 64-bit value plus a 56-byte header
    // wraps to 55, which would look like a position inside the file.
    const Damage damages[] = {
        {"32-bit class", [](Bytes& m) { m[EI_CLASS] = ELFCLASS32; }},
        {"big-endian", [](Bytes& m) { m[EI_DATA] = ELFDATA2MSB; }},
        {"another ELF version", [](Bytes& m) { m[EI_VERSION] = EV_CURRENT + 1; }},
        {"another machine",
         [](Bytes& m) { write_at<Elf64_Half>(m, offsetof(Elf64_Ehdr, e_machine), EM_AARCH64); }},
        {"an executable",
         [](Bytes& m) { write_at<Elf64_Half>(m, offsetof(Elf64_Ehdr, e_type), ET_EXEC); }},
        {"a relocatable object",
         [](Bytes& m) { write_at<Elf64_Half>(m, offsetof(Elf64_Ehdr, e_type), ET_REL); }},
        {"no program headers",
         [](Bytes& m) { write_at<Elf64_Half>(m, offsetof(Elf64_Ehdr, e_phnum), 0); }},
        {"program headers of another size",
         [](Bytes& m) {
             // Gives 64 in place of 56, so entries would be read at the wrong steps.
             write_at<Elf64_Half>(m, offsetof(Elf64_Ehdr, e_phentsize), sizeof(Elf64_Phdr) + 8);
         }},
        {"program headers past the end",
         [size](Bytes& m) { write_at<Elf64_Off>(m, offsetof(Elf64_Ehdr, e_phoff), size - 8); }},
        {"program headers at a wrapping offset",
         [](Bytes& m) { write_at<Elf64_Off>(m, offsetof(Elf64_Ehdr, e_phoff), ~Elf64_Off{0}); }},
        {"a segment past the end",
         [size, load_header](Bytes& m) {
             auto segment = read_at<Elf64_Phdr>(m, load_header);
             // Offset plus size comes to size + 1, one byte past the end of the file.
             segment.p_filesz = size - segment.p_offset + 1;
             // Raised along with the file size; otherwise the segment could be refused for being
             // larger in the file than in memory, which is the next case.
             segment.p_memsz = segment.p_filesz;
             write_at(m, load_header, segment);
         }},
        {"a segment larger in the file than in memory",
         [load_header](Bytes& m) {
             auto segment = read_at<Elf64_Phdr>(m, load_header);
             // One byte too few is enough, because a segment's memory size may exceed its file
             // size but not fall below it.
             segment.p_memsz = segment.p_filesz - 1;
             write_at(m, load_header, segment);
         }},
        {"section headers past the end",
         [size](Bytes& m) { write_at<Elf64_Off>(m, offsetof(Elf64_Ehdr, e_shoff), size); }},
        {"a section past the end",
         [size](Bytes& m) {
             const auto header = read_at<Elf64_Ehdr>(m, 0);
             for (std::size_t i = 0; i < header.e_shnum; ++i) {
                 const std::size_t at = header.e_shoff + i * sizeof(Elf64_Shdr);
                 auto section = read_at<Elf64_Shdr>(m, at);
                 if (section.sh_type == SHT_PROGBITS) {
                     // The section does not start at offset 0, so a length equal to the whole file
                     // carries it past the end. Changing the first such section is enough.
                     section.sh_size = size;
                     write_at(m, at, section);
                     return;
                 }
             }
         }},
    };
    for (const Damage& damage : damages) {
        // A fresh copy each time keeps the damages from adding up.
        Bytes damaged = module;
        damage.apply(damaged);
        EXPECT_EQ(load(damaged), CUDA_ERROR_INVALID_IMAGE) << damage.what;
    }
}

// cuModuleLoad of `file` by a process that cannot read it: this one, or, when this one is root
// and reads everything, a child that gives up root first.
CUresult load_without_read_permission(const std::string& file) {
    // Permission bits stop an ordinary user, so no child process is needed.
    if (geteuid() != 0) {
        CUmodule module = nullptr;
        return cuModuleLoad(&module, file.c_str());
    }
    // Giving up root cannot be undone in the process that does it, so it happens in a child, which
    // reports through its exit status: 0 for the expected error, 1 for another result, 255 if it
    // stayed privileged.
    const pid_t child = fork();
    if (child == 0) {
        constexpr uid_t nobody = 65534;
        // The group goes first, because once the user is no longer root the process may not change
        // its group.
        if (setgid(nobody) != 0 || setuid(nobody) != 0) {
            _exit(255);
        }
        CUmodule module = nullptr;
        // _exit ends the child without running the exit handlers or flushing the output buffers it
        // inherited from the test process.
        _exit(cuModuleLoad(&module, file.c_str()) == CUDA_ERROR_FILE_NOT_FOUND ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "the child ended by signal";
    EXPECT_NE(WEXITSTATUS(status), 255) << "the child could not give up root";
    // Only the child's 0 is turned into the expected error. Another status or a signal becomes
    // CUDA_ERROR_UNKNOWN, which fails the caller's comparison.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? CUDA_ERROR_FILE_NOT_FOUND
                                                         : CUDA_ERROR_UNKNOWN;
}

TEST_F(ModuleFiles, AnUnreadableModuleCannotBeRead) {
    // Written before the permissions are removed, since an ordinary user could not open it for
    // writing afterwards.
    write_file(path, module);
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    // The folder stays open to everyone, so only the file's own permission stands in the way.
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    EXPECT_EQ(load_without_read_permission(path), CUDA_ERROR_FILE_NOT_FOUND);
}

TEST_F(ModuleFiles, APipeInTheModulesPlaceIsNoModuleFile) {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // Goes through load_path, because load would open the pipe for writing. Nothing writes to it,
    // so a loader that simply opened it for reading would block and the test would hang instead of
    // failing.
    EXPECT_EQ(load_path(path), CUDA_ERROR_FILE_NOT_FOUND);
}

TEST_F(ModuleFiles, ADamagedBuildForNewerProcessorsLeavesThePlainOneInUse) {
    write_file(path, module);
    // 200 bytes keep the whole 64-byte ELF header, so the file begins like a real module and is
    // only cut short later.
    write_file(path + ".x86-64-v3", Bytes(module.begin(), module.begin() + 200));
    CUmodule loaded = nullptr;
    ASSERT_EQ(cuModuleLoad(&loaded, path.c_str()), CUDA_SUCCESS);
    CUfunction function = nullptr;
    // Finding and running a kernel shows that the module is usable, which a successful load alone
    // would not.
    EXPECT_EQ(cuModuleGetFunction(&function, loaded, "kernel_test_no_arguments"), CUDA_SUCCESS);
    EXPECT_EQ(cuLaunchKernel(function, 1, 1, 1, 1, 1, 1, 0, nullptr, nullptr, nullptr),
              CUDA_SUCCESS);
    EXPECT_EQ(cuModuleUnload(loaded), CUDA_SUCCESS);
}

}  // namespace
