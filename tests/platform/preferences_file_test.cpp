/*
 * Checks how the preferences reader copes with nested data, using files built byte by byte.
 * Extreme nesting must come back as a decoding error, without exhausting the stack and without
 * changing the file, while modest nesting must still be read in full.
 */
#include "platform/preferences_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/platform/scratch.h"
#include "tests/platform/small_stack.h"

namespace talvoren::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;
using talvoren::test::run_on_small_stack;
using talvoren::test::TempFolder;

void write_bytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

Bytes read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `depth` containers one inside the other around a nil: arrays of one element, or maps of one
// member "k".
Bytes nested(std::size_t depth, bool maps) {
    // The bytes are MessagePack, where a container states its size up front and has no closing
    // byte. An array level takes one byte and a map level three, so a depth of 2 gives 3 bytes
    // with arrays and 7 with maps.
    Bytes bytes;
    for (std::size_t i = 0; i < depth; ++i) {
        if (maps) {
            bytes.insert(bytes.end(), {0x81, 0xA1, 'k'});
        } else {
            bytes.push_back(0x91);
        }
    }
    bytes.push_back(0xC0);
    return bytes;
}

class PreferencesFile : public ::testing::Test {
  protected:
    TempFolder folder;
    // Built from the folder, so it has to be declared after it.
    const std::string path = folder / "preferences.json";
};

TEST_F(PreferencesFile, NestingDeeperThanAnyPreferencesIsRefusedAsUndecodable) {
    for (const bool maps : {false, true}) {
        const Bytes tampered = nested(100000, maps);
        write_bytes(path, tampered);
        // A reader that recursed once per level would need 100000 nested calls, which a small
        // stack brings down far sooner than the normal one. The ASSERT inside leaves only the
        // lambda, so the check of the file's bytes below runs either way.
        run_on_small_stack([&] {
            const Expected<nlohmann::json> read = read_preferences_file(path, folder.path(), false);
            ASSERT_FALSE(read) << (maps ? "maps" : "arrays");
            EXPECT_EQ(read.error().value(), 604);
            EXPECT_NE(read.error().message().find("parse_error"), std::string::npos)
                << read.error().message();
        });
        // The refused file must be left as it was, not replaced or emptied.
        EXPECT_EQ(read_bytes(path), tampered);
    }
}

TEST_F(PreferencesFile, ModeratelyNestedValuesStillRead) {
    for (const bool maps : {false, true}) {
        write_bytes(path, nested(16, maps));
        const Expected<nlohmann::json> read = read_preferences_file(path, folder.path(), false);
        ASSERT_TRUE(read) << read.error().message();
        const nlohmann::json* value = &*read;
        // Each step goes one container deeper, so after 16 steps the pointer must rest on the nil
        // in the middle. The size is checked before indexing because a const operator[] adds
        // nothing and needs the element to exist.
        for (int level = 0; level < 16; ++level) {
            ASSERT_EQ(value->size(), 1u) << level;
            value = maps ? &(*value)["k"] : &(*value)[0];
        }
        EXPECT_TRUE(value->is_null());
    }
}

}  // namespace
}  // namespace talvoren::platform
