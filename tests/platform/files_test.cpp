/*
 * Exercises access checks, folder creation and the UTF-8 path streams against real files in a
 * temporary folder. Each test builds its own paths below that folder and writes what it needs
 * first. Errors convert to true on failure, so EXPECT_FALSE on a call means that it succeeded.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/platform/scratch.h"

namespace talvoren {
namespace {

class Files : public ::testing::Test {
  protected:
    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on to
    // its own checks.
    void write_file(const std::string& path, const std::string& content) {
        utf8::ofstream out;
        out.open(path, std::ios::binary);
        ASSERT_TRUE(out.good()) << path;
        out << content;
    }

    test::TempFolder folder;
};

TEST_F(Files, MissingFileFailsWithPathInMessage) {
    const std::string path = folder / "absent.db";
    const Error error = check_file_access(path, file_exists);
    EXPECT_EQ(error.value(), 605);
    EXPECT_EQ(error.message(),
              "Talvoren error: File " + path + " could not be found or has no certain permissions");
}

TEST_F(Files, ExistingFilePassesEveryMode) {
    const std::string path = folder / "present.txt";
    write_file(path, "x");
    for (int mode : {file_exists, file_writable, file_readable, file_readable_writable}) {
        EXPECT_FALSE(check_file_access(path, mode)) << mode;
    }
}

// One file is tested with two modes: the owner's read permission is enough for reading but not for
// reading and writing. A refused permission gives the same code and message as a missing file.
TEST_F(Files, ReadOnlyFilePassesReadFailsReadWrite) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root passes every permission test";
    }
    const std::string path = folder / "read_only.txt";
    write_file(path, "x");
    ASSERT_EQ(::chmod(path.c_str(), S_IRUSR), 0);
    EXPECT_FALSE(check_file_access(path, file_readable));
    const Error error = check_file_access(path, file_readable_writable);
    EXPECT_EQ(error.value(), 605);
    EXPECT_EQ(error.message(),
              "Talvoren error: File " + path + " could not be found or has no certain permissions");
}

TEST_F(Files, NonAsciiPathsWorkUnchanged) {
    // Cyrillic and Japanese folder names.
    const std::string nested =
        folder / "\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0/\xE3\x83\x95\xE3\x82\xA9";
    EXPECT_FALSE(make_directories(nested));
    EXPECT_FALSE(check_file_access(nested, file_readable));
    const std::string file = nested + "/\xE3\x83\x95.bin";
    // The embedded NUL, kept by the explicit length, shows that content passes through the streams
    // as bytes and not as a C string.
    write_file(file, std::string("a\0b", 3));
    utf8::ifstream in;
    in.open(file, std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, std::string("a\0b", 3));
}

TEST_F(Files, MakeDirectoriesOfExistingFoldersSucceeds) {
    const std::string nested = folder / "a/b/c";
    EXPECT_FALSE(make_directories(nested));
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    // Nothing is left to create the second time, and that counts as success, so callers need not
    // test for the folder first.
    const Error again = make_directories(nested);
    EXPECT_EQ(again.value(), 0);
    EXPECT_EQ(again.message(), "OK");
}

// A regular file stands where a parent folder is needed. Code 400 has only "Unknown error" as its
// category text, so the last check proves that the error carries a message of its own.
TEST_F(Files, MakeDirectoriesBelowAFileFails) {
    const std::string blocker = folder / "plain_file";
    write_file(blocker, "x");
    const Error error = make_directories(blocker + "/sub");
    EXPECT_EQ(error.value(), 400);
    EXPECT_FALSE(error.message().empty());
    EXPECT_NE(error.message(), "Unknown error");
}

// The same stream object is used again after a failed open: the later successful open has to clear
// the fail state, or good() would stay false. An output stream does not create missing parent
// folders.
TEST_F(Files, StreamThatCannotOpenIsFailedAndGoodOpenClears) {
    utf8::ifstream in;
    in.open(folder / "absent");
    EXPECT_TRUE(in.fail());
    const std::string path = folder / "present";
    write_file(path, "x");
    in.open(path);
    EXPECT_TRUE(in.good());

    utf8::ofstream out;
    out.open(folder / "no/such/folder/file");
    EXPECT_TRUE(out.fail());
}

}  // namespace
}  // namespace talvoren
