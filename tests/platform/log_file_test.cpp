/*
 * Checks how the log file's path is chosen from environment variables, and that the chosen path
 * stays fixed for the life of the process. The parameter table drives the function that reads the
 * variables at each call, while a separate test covers the settled path. Further tests cover
 * reading a single variable and what logging a message leaves on disk.
 */
#include "platform/log_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/environment.h"
#include "platform/log.h"
#include "tests/platform/scratch.h"

namespace talvoren {
namespace {

using test::ScopedEnv;

// In the three variables nullopt stands for unset and "" for set but empty; the table shows that
// both lead on to the next variable.
struct Environment {
    const char* name;
    std::optional<std::string> logfile;
    std::optional<std::string> temp;
    std::optional<std::string> tmpdir;
    std::string expected;
};

class LogFilePath : public ::testing::TestWithParam<Environment> {};

// All three variables are set for each case, so values from the surrounding environment cannot
// decide the result.
TEST_P(LogFilePath, FollowsVariablesInOrder) {
    const ScopedEnv logfile("TALVOREN_LOGFILE", GetParam().logfile);
    const ScopedEnv temp("TEMP", GetParam().temp);
    const ScopedEnv tmpdir("TMPDIR", GetParam().tmpdir);
    EXPECT_EQ(log_file_path_from_environment(), GetParam().expected);
}

// TALVOREN_LOGFILE names the file itself, whereas TEMP and then TMPDIR name a folder to which a
// slash and the file name are added, with /tmp as the last resort. The slash is added without a
// look at the folder's end, so "/temp/" gives "/temp//TalvorenPluginLog.txt". The first field
// becomes part of the test's name and must be unique, with only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Variables, LogFilePath,
                         ::testing::Values(Environment{"logfile_wins", "/var/log/t.txt", "/temp",
                                                       "/tmpdir", "/var/log/t.txt"},
                                           Environment{"temp", std::nullopt, "/temp", "/tmpdir",
                                                       "/temp/TalvorenPluginLog.txt"},
                                           Environment{"empty_logfile_is_unset", "", "/temp",
                                                       std::nullopt, "/temp/TalvorenPluginLog.txt"},
                                           Environment{"temp_trailing_slash_kept", std::nullopt,
                                                       "/temp/", std::nullopt,
                                                       "/temp//TalvorenPluginLog.txt"},
                                           Environment{"tmpdir", std::nullopt, std::nullopt,
                                                       "/tmpdir", "/tmpdir/TalvorenPluginLog.txt"},
                                           Environment{"empty_temp_is_unset", std::nullopt, "",
                                                       "/tmpdir", "/tmpdir/TalvorenPluginLog.txt"},
                                           Environment{"fallback", std::nullopt, std::nullopt,
                                                       std::nullopt, "/tmp/TalvorenPluginLog.txt"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A change to the variable after loading has no effect on log_file_path(), unlike on
// log_file_path_from_environment().
TEST(LogFilePath, SettledOnceAtLoad) {
    const std::string settled = log_file_path();
    EXPECT_FALSE(settled.empty());
    const ScopedEnv logfile("TALVOREN_LOGFILE", "/somewhere/else.txt");
    EXPECT_EQ(log_file_path(), settled);
}

// An unset variable reads as empty text, not as an error, and a value with non-ASCII bytes and a
// blank comes back unchanged.
TEST(GetEnv, UnsetGivesEmptyAndSetGivesValue) {
    const ScopedEnv unset("TALVOREN_TEST_UNSET_VARIABLE", std::nullopt);
    EXPECT_EQ(get_env_utf8("TALVOREN_TEST_UNSET_VARIABLE"), "");
    const ScopedEnv set("TALVOREN_TEST_SET_VARIABLE", "\xD0\x9F/x y");
    EXPECT_EQ(get_env_utf8("TALVOREN_TEST_SET_VARIABLE"), "\xD0\x9F/x y");
}

TEST(LogMessage, WritesNothingAtTheLogPath) {
    const test::TempFolder folder;
    const std::string path = folder / "log.txt";
    const ScopedEnv logfile("TALVOREN_LOGFILE", path);
    log_message(LogLevel::error, " **** %s %d", "text", 5);
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace talvoren
