// A kernel module file as cudacpu's module loader checks it before mapping: any bytes must give
// an answer, never a read outside them. An accepted image is also checked against the plain
// facts every whole shared object has.

#include <elf.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cudacpu/module_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto read = [data, size](std::uint64_t offset, void* out, std::size_t length) {
        if (offset > size || length > size - offset) {
            std::abort();  // the check reads only what it has found to lie inside the file
        }
        std::memcpy(out, data + offset, length);
        return true;
    };
    if (cudacpu::is_whole_shared_object(size, read) &&
        (size < sizeof(Elf64_Ehdr) || std::memcmp(data, ELFMAG, SELFMAG) != 0)) {
        std::abort();
    }
    return 0;
}
