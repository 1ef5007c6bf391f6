/*
 * Tests reading the payload key from a file of hex digits and choosing that file's path. Malformed
 * text, a missing file and a folder at the path give an empty vector and no error.
 */
#include "src/profile_files/payload_key.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/bundle_paths.h"
#include "tests/platform/scratch.h"

namespace talvoren::profiles {
namespace {

const std::string digits = "00112233445566778899aabbccddeeffFFEEDDCCBBAA99887766554433221100";

std::vector<std::uint8_t> read_key_text(const test::TempFolder& folder, const std::string& text) {
    const std::string path = folder / "key";
    // Binary mode keeps the line endings as written, and each call replaces the file left by the
    // one before.
    std::ofstream(path, std::ios::binary) << text;
    return read_payload_key_file(path);
}

TEST(PayloadKey, SixtyFourHexDigitsGiveThirtyTwoBytes) {
    test::TempFolder folder;
    std::vector<std::uint8_t> expected;
    // Pairs rise from 00 to ff and fall back to 00; the falling half is in capitals, so both cases
    // are read.
    for (int i = 0; i < 16; ++i) {
        expected.push_back(static_cast<std::uint8_t>(i * 0x11));
    }
    for (int i = 15; i >= 0; --i) {
        expected.push_back(static_cast<std::uint8_t>(i * 0x11));
    }
    for (const std::string& text : {digits, digits + "\n", digits + "\r\n"}) {
        EXPECT_EQ(read_key_text(folder, text), expected);
    }
}

TEST(PayloadKey, MalformedOrMissingFileGivesEmptyKey) {
    test::TempFolder folder;
    // Lengths of 63 and 65, a letter past f, a second line ending and a space on either side fail;
    // a single ending is the most allowed.
    const std::string malformed[] = {
        "",           digits.substr(1), digits + "0", digits.substr(1) + "g", digits + "\n\n",
        " " + digits, digits + " ",
    };
    for (const std::string& text : malformed) {
        EXPECT_TRUE(read_key_text(folder, text).empty()) << text;
    }
    EXPECT_TRUE(read_payload_key_file(folder / "absent").empty());
    EXPECT_TRUE(read_payload_key_file(folder.path()).empty());
}

TEST(PayloadKey, VariableNamesAnotherKeyFile) {
    {
        test::ScopedEnv unset("TALVOREN_PROFILE_KEY_FILE", std::nullopt);
        EXPECT_EQ(payload_key_file_path(),
                  plugin_bundle_path() + "/Contents/Resources/profile_payload.key");
    }
    test::ScopedEnv set("TALVOREN_PROFILE_KEY_FILE", "/elsewhere/key");
    EXPECT_EQ(payload_key_file_path(), "/elsewhere/key");
}

TEST(PayloadKey, BuildWritesTheBundleKeyFile) {
    test::ScopedEnv unset("TALVOREN_PROFILE_KEY_FILE", std::nullopt);
    EXPECT_EQ(read_payload_key_file(payload_key_file_path()).size(), 32u);
}

}  // namespace
}  // namespace talvoren::profiles
