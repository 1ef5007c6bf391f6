// Stands in for a sibling tool in the launch tests. In the folder named by TOOL_STANDIN_RECORD
// it writes "argv" and "environ" (each entry followed by a NUL byte) and, for the file after
// "--profile-state-file", "preset" (a copy of it) and "preset.mode" (its permission bits in
// octal, or "missing"). Exits with TOOL_STANDIN_EXIT_CODE (default 0), or 100 without a folder.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

extern char** environ;

namespace {

void write_entries(const std::string& path, char** entries, int count) {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; count < 0 ? entries[i] != nullptr : i < count; ++i) {
        out << entries[i] << '\0';
    }
}

void record_preset(const std::string& folder, const char* preset) {
    struct stat status {};
    std::ofstream mode(folder + "/preset.mode", std::ios::binary);
    if (::lstat(preset, &status) != 0) {
        mode << "missing";
        return;
    }
    char octal[8];
    std::snprintf(octal, sizeof octal, "%o", static_cast<unsigned>(status.st_mode & 07777));
    mode << octal;
    std::ifstream in(preset, std::ios::binary);
    std::ofstream(folder + "/preset", std::ios::binary) << in.rdbuf();
}

}  // namespace

int main(int argc, char** argv) {
    const char* folder = std::getenv("TOOL_STANDIN_RECORD");
    if (folder == nullptr) {
        return 100;
    }
    write_entries(std::string(folder) + "/argv", argv, argc);
    write_entries(std::string(folder) + "/environ", environ, -1);
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--profile-state-file") == 0) {
            record_preset(folder, argv[i + 1]);
        }
    }
    const char* exit_code = std::getenv("TOOL_STANDIN_EXIT_CODE");
    return exit_code ? std::atoi(exit_code) : 0;
}
