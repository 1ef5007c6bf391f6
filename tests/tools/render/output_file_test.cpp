// The output goes in place through a file of its own beside it, never through a link, and a
// failure leaves everything as it was.
#include "tools/render/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/scratch.h"

namespace {

namespace fs = std::filesystem;
using talvoren::render::check_output_location;
using talvoren::render::replace_output_file;
using talvoren::render::temporary_output_name;
using talvoren::test::TempFolder;

// The payload has a zero byte in the middle, so a writer that treated it as text would leave "new"
// alone and fail the comparisons below.
const std::vector<unsigned char> new_bytes = {'n', 'e', 'w', 0, 1, 2};

// A file that cannot be opened reads as an empty string, so a comparison with text that isn't
// empty also proves that the file exists.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary, so the file is flushed and closed by the end of the statement, before
// a test looks at it.
void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Lists the entries themselves, so a dangling link counts as a name too. The set makes two
// snapshots comparable, since directory_iterator promises no order.
std::set<std::string> names_in(const std::string& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// symlink_status doesn't follow a link, so a link to a regular file gives false here, where a
// plain is_regular_file(path) would give true.
bool is_regular_file_itself(const std::string& path) {
    return fs::is_regular_file(fs::symlink_status(path));
}

class OutputFile : public ::testing::Test {
  protected:
    // The reason check_output_location gives, or empty when it accepts the path.
    static std::string refusal(const std::string& path) {
        // Only a std::runtime_error becomes a reason. An exception of another kind passes through
        // and fails the test.
        try {
            check_output_location(path);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return {};
    }

    // Declared before the two paths because members are constructed in the order of declaration
    // and both paths are built from it.
    TempFolder folder_;
    const std::string output_ = folder_ / "out.exr";
    const std::string victim_ = folder_ / "victim.exr";
};

TEST_F(OutputFile, AcceptsOnlyPlacesARegularFileCanTakeWithoutTouchingThem) {
    struct Case {
        std::string name;
        // Returns void because the FIFO case uses ASSERT_EQ, which can only be used where a plain
        // return is allowed. A failure there leaves the lambda, not the test.
        std::function<void(const std::string& path)> plant;
        std::string reason;  // empty: accepted
    };
    const std::string victim = victim_;
    write_text(victim, "victim");
    const std::vector<Case> cases = {
        {"nothing there", [](const std::string&) {}, ""},
        {"a regular file", [](const std::string& p) { write_text(p, "old"); }, ""},
        {"a dangling link",
         [&](const std::string& p) { fs::create_symlink(folder_ / "nowhere.exr", p); }, ""},
        {"a link to a regular file", [&](const std::string& p) { fs::create_symlink(victim, p); },
         ""},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, "a folder"},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "a FIFO"},
        {"a link to a folder", [&](const std::string& p) { fs::create_symlink(folder_.path(), p); },
         "a link to a folder"},
        {"a link to a device", [](const std::string& p) { fs::create_symlink("/dev/null", p); },
         "a link to a device"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Each case gets a name of its own, "case-4.exr" for the folder for instance, so nothing
        // planted earlier stands in the way of a later case.
        const std::string path = folder_ / ("case-" + std::to_string(i) + ".exr");
        c.plant(path);
        // Taken after planting, so the entry under test is in the snapshot and a difference later
        // can only come from the check itself.
        const std::set<std::string> before = names_in(folder_.path());
        const std::string reason = refusal(path);
        if (c.reason.empty()) {
            EXPECT_EQ(reason, "");
        } else {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
            // The reason has to name the path as well as the kind of obstacle.
            EXPECT_NE(reason.find(path), std::string::npos) << reason;
        }
        EXPECT_EQ(names_in(folder_.path()), before);
    }
    EXPECT_EQ(contents(victim), "victim");
}

TEST_F(OutputFile, RefusesAPlaceWhoseFolderIsMissingOrNoFolder) {
    // "plain" is a regular file, so the second path has a parent that exists but is no folder.
    write_text(folder_ / "plain", "x");
    for (const std::string& path : {folder_ / "missing/out.exr", folder_ / "plain/out.exr"}) {
        SCOPED_TRACE(path);
        // One check covers both demands: an accepted path gives an empty reason, in which the path
        // isn't found either.
        EXPECT_NE(refusal(path).find(path), std::string::npos);
    }
}

TEST_F(OutputFile, WritesANewFileWithTheUmasksMode) {
    // 027 takes away writing for the group and everything for others, so a file asked for with
    // 0666 ends as 0640. The mask belongs to the whole process and is put back before the checks,
    // as ASSERT_EQ can leave the test early.
    const mode_t previous = ::umask(027);
    replace_output_file(output_, new_bytes);
    ::umask(previous);
    EXPECT_EQ(contents(output_), std::string(new_bytes.begin(), new_bytes.end()));
    struct stat status {};
    ASSERT_EQ(::stat(output_.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(names_in(folder_.path()), std::set<std::string>{"out.exr"});
}

TEST_F(OutputFile, ReplacesWhatIsThereAndLeavesWhatALinkLeadsTo) {
    struct Case {
        std::string name;
        std::function<void()> plant;
    };
    const std::vector<Case> cases = {
        {"a regular file", [&] { write_text(output_, "old"); }},
        {"a link to a regular file",
         [&] {
             write_text(victim_, "victim");
             fs::create_symlink(victim_, output_);
         }},
        {"a dangling link", [&] { fs::create_symlink(victim_, output_); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // fs::remove takes away a link and not its target, and a missing name is no error, so each
        // case starts with neither name present.
        fs::remove(output_);
        fs::remove(victim_);
        c.plant();
        // Asked after planting, as only the link to a regular file has a victim to preserve. In
        // the other cases nothing may appear at that name.
        const bool victim_existed = fs::exists(victim_);
        replace_output_file(output_, new_bytes);
        EXPECT_TRUE(is_regular_file_itself(output_));
        EXPECT_EQ(contents(output_), std::string(new_bytes.begin(), new_bytes.end()));
        if (victim_existed) {
            EXPECT_EQ(contents(victim_), "victim");
        } else {
            EXPECT_FALSE(fs::exists(fs::symlink_status(victim_)));
        }
    }
}

TEST_F(OutputFile, NeverFollowsALinkPlantedAtATemporaryName) {
    write_text(victim_, "victim");
    // The first names lead to the victim, to nowhere, or are someone else's file.
    const int planted = 10;
    // With ten names, attempts 0, 3, 6 and 9 are regular files, 1, 4 and 7 lead to the victim, and
    // 2, 5 and 8 lead nowhere.
    for (int attempt = 0; attempt < planted; ++attempt) {
        const std::string name = temporary_output_name(output_, attempt);
        if (attempt % 3 == 0) {
            write_text(name, "someone else's");
        } else {
            fs::create_symlink(attempt % 3 == 1 ? victim_ : folder_ / "nowhere.exr", name);
        }
    }
    replace_output_file(output_, new_bytes);
    EXPECT_EQ(contents(output_), std::string(new_bytes.begin(), new_bytes.end()));
    EXPECT_EQ(contents(victim_), "victim");
    EXPECT_FALSE(fs::exists(folder_ / "nowhere.exr"));
    for (int attempt = 0; attempt < planted; ++attempt) {
        const std::string name = temporary_output_name(output_, attempt);
        SCOPED_TRACE(name);
        if (attempt % 3 == 0) {
            EXPECT_EQ(contents(name), "someone else's");
        } else {
            EXPECT_TRUE(fs::is_symlink(name));
        }
    }
    // The ten planted names, the victim and the output make 12 entries, so one more would be a
    // temporary file left behind.
    EXPECT_EQ(names_in(folder_.path()).size(), static_cast<std::size_t>(planted) + 2);
}

TEST_F(OutputFile, FailsWhenEveryTemporaryNameIsTaken) {
    write_text(victim_, "victim");
    write_text(output_, "old");
    // Links to the victim take every name the writer may try, so following even one of them would
    // show in the victim's contents.
    for (int attempt = 0; attempt < talvoren::render::temporary_name_attempts; ++attempt) {
        fs::create_symlink(victim_, temporary_output_name(output_, attempt));
    }
    const std::set<std::string> before = names_in(folder_.path());
    EXPECT_THROW(replace_output_file(output_, new_bytes), std::runtime_error);
    EXPECT_EQ(contents(victim_), "victim");
    EXPECT_EQ(contents(output_), "old");
    EXPECT_EQ(names_in(folder_.path()), before);
}

TEST_F(OutputFile, AFailedReplaceRemovesOnlyItsOwnFile) {
    // A folder that holds something cannot be renamed over: the write succeeds, the rename fails.
    fs::create_directory(output_);
    write_text(output_ + "/inside", "inside");
    try {
        replace_output_file(output_, new_bytes);
        // Records the failure without throwing, so the handler below can't mistake it for the
        // expected error.
        ADD_FAILURE() << "replaced a folder";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(output_), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
    }
    // Only the folder itself remains at the top level: the temporary file, already written when
    // the rename failed, has to be gone.
    EXPECT_EQ(names_in(folder_.path()), std::set<std::string>{"out.exr"});
    EXPECT_EQ(contents(output_ + "/inside"), "inside");
}

}  // namespace
