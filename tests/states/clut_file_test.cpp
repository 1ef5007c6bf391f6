/*
 * Checks how a CLutFile builds its path and that both ways of setting its id also set the matching
 * hash.
 */
#include "states/clut_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fnv1a64.h"

namespace talvoren::states {
namespace {

// The 64-bit FNV-1a offset basis, which is what an empty id hashes to.
constexpr std::uint64_t fnv_offset_basis = 14695981039346656037ull;

TEST(CLutFile, PathJoinsStorageFolderAndLocalPathAsTheyAre) {
    struct Case {
        std::string storage;
        std::string local;
        std::string path;
    };
    // The two parts are joined with no separator added or converted: "/data/c" and "LUTs/a.clut"
    // give "/data/cLUTs/a.clut". A local path therefore has to bring its own leading separator.
    for (const Case& c :
         {Case{"/data/c", "\\LUTs\\camera\\a.clut", "/data/c\\LUTs\\camera\\a.clut"},
          Case{"/data/c", "LUTs/a.clut", "/data/cLUTs/a.clut"},
          Case{"", "/abs/a.clut", "/abs/a.clut"}}) {
        CLutFile file;
        file.set_storage_dir(c.storage);
        file.local_path = c.local;
        EXPECT_EQ(file.get_path(), c.path);
    }
}

TEST(CLutFile, SettersLeaveTheHashOfTheNewIdAndTouchNoFlag) {
    // CLutFile cannot know this local type, so set_from_record has to accept it by its id and
    // local_path members.
    struct Record {
        std::string id;
        std::string local_path;
    };
    for (const std::string id : {"", "kodak-2383", "camera:alexa"}) {
        CLutFile set;
        set.set(id, "/p");
        CLutFile from_record;
        from_record.set_from_record(Record{id, "/p"});
        for (const CLutFile& file : {set, from_record}) {
            EXPECT_EQ(file.get_id(), id);
            EXPECT_EQ(file.local_path, "/p");
            EXPECT_EQ(file.id_hash, fnv1a64(id));
            // Setting a path does not look for the file, so the flag keeps its default.
            EXPECT_FALSE(file.is_exist);
            EXPECT_TRUE(file.normalize);
        }
    }
    CLutFile empty;
    empty.set("", "");
    EXPECT_EQ(empty.id_hash, fnv_offset_basis);
    empty.set_cache_dir("/cache");
    EXPECT_EQ(empty.get_cache_dir(), "/cache");
}

}  // namespace
}  // namespace talvoren::states
