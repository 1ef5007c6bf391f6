// Only a regular file is read, and only up to the size asked; nothing else is opened or waited on.
#include "tools/render/input_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/scratch.h"

namespace {

using talvoren::render::read_input_file;

const std::string text = "twelve bytes";

// An empty result means the file was read without a refusal.
std::string refusal(const std::string& path, std::uint64_t largest) {
    try {
        read_input_file(path, largest);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

TEST(InputFile, ReadsARegularFileWhole) {
    talvoren::test::TempFolder folder;
    std::ofstream(folder / "in.png", std::ios::binary) << text;
    // Past a huge page and not a whole number of them.
    std::string frame_sized((std::size_t{2} << 20) + 4099, '\0');
    // The pattern repeats every 251 bytes, which does not divide a page: a block displaced by 4096
    // bytes is off by 80 places in the pattern and shows up in the comparison.
    for (std::size_t i = 0; i < frame_sized.size(); ++i) {
        frame_sized[i] = static_cast<char>(i * 131 % 251);
    }
    std::ofstream(folder / "big.exr", std::ios::binary) << frame_sized;
    std::filesystem::create_symlink(folder / "in.png", folder / "link.png");
    const std::pair<std::string, std::string> cases[] = {
        {folder / "in.png", text}, {folder / "link.png", text}, {folder / "big.exr", frame_sized}};
    for (const auto& [path, contents] : cases) {
        SCOPED_TRACE(path);
        // The limit is exactly the size of the file, so this also shows that the bound is
        // inclusive. The link is followed, since what it points to is a regular file.
        const talvoren::render::FileBytes bytes = read_input_file(path, contents.size());
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), contents);
    }
}

TEST(InputFile, RefusesWhatIsNotARegularFileOrTooLarge) {
    talvoren::test::TempFolder folder;
    struct Case {
        std::string name;
        // Must return void, because the ASSERT_EQ in the FIFO case leaves its function with a
        // plain return.
        std::function<void(const std::string& path)> plant;
        std::string reason;
    };
    // Opening a FIFO to read normally blocks until a writer comes, and /dev/zero never ends, so a
    // reader that did not check the file type could hang here. The last case holds 13 bytes
    // against a limit of 12.
    const std::vector<Case> cases = {
        {"missing", [](const std::string&) {}, "no such file"},
        {"folder", [](const std::string& p) { std::filesystem::create_directory(p); },
         "not a regular file"},
        {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "not a regular file"},
        {"device", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "not a regular file"},
        {"one byte too many", [](const std::string& p) { std::ofstream(p) << text << '!'; },
         "larger than any frame within the size limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / (c.name + ".png");
        c.plant(path);
        const std::string reason = refusal(path, text.size());
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        // The message has to name the path as it was given, whatever the reason for refusing.
        EXPECT_NE(reason.find("input '" + path + "'"), std::string::npos) << reason;
    }
}

}  // namespace
