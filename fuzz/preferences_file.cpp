// The user's preferences file, read as the user holder reads it: decoded, and repaired and
// written back when a text-mode writer doubled its carriage returns. A damaged file must give
// an error, never crash.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/preferences_file.h"

namespace {

// One folder for the run under the system's temporary folder, removed at exit.
class ScratchFolder {
  public:
    ScratchFolder() {
        path_ = (std::filesystem::temp_directory_path() / "talvoren-fuzz-XXXXXX").string();
        if (::mkdtemp(path_.data()) == nullptr) {
            std::abort();
        }
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

const std::string& folder() {
    static const ScratchFolder scratch;
    return scratch.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = folder() + "/preferences.json";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const auto document = talvoren::platform::read_preferences_file(path, folder(), false);
    if (document && document->is_object()) {
        // What a preference lookup does with the document.
        (void)document->contains("key");
    }
    return 0;
}
