#pragma once

// Links the blob file `file` (a string literal) in read-only, on a 16-byte boundary like each
// blob inside, and declares its bytes as `symbol`, up to `symbol`_end.
#define TALVOREN_EMBED_BLOB_FILE(symbol, file)                                     \
    asm(".section .rodata\n"                                                       \
        ".balign 16\n"                                                             \
        ".hidden " #symbol                                                         \
        "\n"                                                                       \
        ".hidden " #symbol                                                         \
        "_end\n"                                                                   \
        ".globl " #symbol                                                          \
        "\n"                                                                       \
        ".globl " #symbol "_end\n" #symbol                                         \
        ":\n"                                                                      \
        ".incbin \"" file "\"\n" #symbol                                           \
        "_end:\n"                                                                  \
        ".previous\n");                                                            \
    extern "C" __attribute__((visibility("hidden"))) const unsigned char symbol[]; \
    extern "C" __attribute__((visibility("hidden"))) const unsigned char symbol##_end[]
