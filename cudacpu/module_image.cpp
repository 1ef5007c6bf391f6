#include "cudacpu/module_image.h"

#include <elf.h>
#include <link.h>

#include <cstring>
#include <vector>

namespace cudacpu {
namespace {

using Header = ElfW(Ehdr);
using SegmentHeader = ElfW(Phdr);
using SectionHeader = ElfW(Shdr);

#if defined(__x86_64__)
constexpr std::uint16_t this_machine = EM_X86_64;
#elif defined(__aarch64__)
constexpr std::uint16_t this_machine = EM_AARCH64;
#else
#error "no ELF machine number for this architecture"
#endif

constexpr unsigned char this_class = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char this_byte_order =
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

// [offset, offset + length) lies inside a file of `size` bytes, without overflow.
bool inside(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
    return offset <= size && length <= size - offset;
}

bool identifies_this_machine(const Header& header) {
    return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
           header.e_ident[EI_CLASS] == this_class && header.e_ident[EI_DATA] == this_byte_order &&
           header.e_ident[EI_VERSION] == EV_CURRENT && header.e_version == EV_CURRENT &&
           header.e_type == ET_DYN && header.e_machine == this_machine &&
           header.e_ehsize == sizeof(Header);
}

// The `count` entries of a table at `offset`, each `entry_size` bytes; false when they do not
// fit in the file or cannot be read. Counts are 16-bit: the table's size cannot overflow.
template <typename Entry>
bool read_table(std::uint64_t offset, std::uint64_t count, std::uint64_t entry_size,
                std::uint64_t size, const ReadFileBytes& read, std::vector<Entry>& entries) {
    if (count == 0) {
        return true;
    }
    if (entry_size != sizeof(Entry) || !inside(offset, count * sizeof(Entry), size)) {
        return false;
    }
    entries.resize(count);
    return read(offset, entries.data(), count * sizeof(Entry));
}

}  // namespace

bool is_whole_shared_object(std::uint64_t size, const ReadFileBytes& read) {
    Header header;
    if (size < sizeof header || !read(0, &header, sizeof header) ||
        !identifies_this_machine(header)) {
        return false;
    }
    // An object with more program headers than the header can count (PN_XNUM) is nothing a
    // kernel build makes.
    std::vector<SegmentHeader> segments;
    if (header.e_phnum == 0 || header.e_phnum == PN_XNUM ||
        !read_table(header.e_phoff, header.e_phnum, header.e_phentsize, size, read, segments)) {
        return false;
    }
    bool loads = false;
    for (const SegmentHeader& segment : segments) {
        if (!inside(segment.p_offset, segment.p_filesz, size)) {
            return false;
        }
        if (segment.p_type == PT_LOAD) {
            if (segment.p_filesz > segment.p_memsz) {
                return false;
            }
            loads = true;
        }
    }
    if (!loads) {
        return false;
    }
    // Section headers are optional for loading, but where there are some they and their bytes
    // lie in the file.
    std::vector<SectionHeader> sections;
    if (header.e_shoff != 0 &&
        !read_table(header.e_shoff, header.e_shnum, header.e_shentsize, size, read, sections)) {
        return false;
    }
    for (const SectionHeader& section : sections) {
        if (section.sh_type != SHT_NOBITS && !inside(section.sh_offset, section.sh_size, size)) {
            return false;
        }
    }
    return true;
}

}  // namespace cudacpu
