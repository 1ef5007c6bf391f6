// Test helper for the launcher: writes every argv entry, each followed by a NUL byte, to the
// file named by ARGV_RECORDER_OUTPUT; when ARGV_RECORDER_PROBE_FD names a descriptor, writes
// "open" or "closed" for it to that file + ".fd"; when ARGV_RECORDER_SHOW_ENV names a variable,
// writes its value (or "unset") to that file + ".env"; exits with ARGV_RECORDER_EXIT_CODE
// (default 0).
#include <fcntl.h>

#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    const char* output = std::getenv("ARGV_RECORDER_OUTPUT");
    if (output == nullptr) {
        return 100;
    }
    // Probe before this program opens descriptors of its own.
    const char* probe = std::getenv("ARGV_RECORDER_PROBE_FD");
    const bool probe_open = probe && ::fcntl(std::atoi(probe), F_GETFD) != -1;
    {
        std::ofstream out(output, std::ios::binary);
        for (int i = 0; i < argc; ++i) {
            out << argv[i] << '\0';
        }
    }
    if (probe) {
        std::ofstream(std::string(output) + ".fd", std::ios::binary)
            << (probe_open ? "open" : "closed");
    }
    if (const char* shown = std::getenv("ARGV_RECORDER_SHOW_ENV")) {
        const char* value = std::getenv(shown);
        std::ofstream(std::string(output) + ".env", std::ios::binary) << (value ? value : "unset");
    }
    const char* exit_code = std::getenv("ARGV_RECORDER_EXIT_CODE");
    return exit_code ? std::atoi(exit_code) : 0;
}
