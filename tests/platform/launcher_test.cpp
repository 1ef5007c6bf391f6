/*
 * Runs a real helper program through the launcher and checks what reached it. The helper writes
 * its arguments, and on request a descriptor's state or a variable's value, to files in a
 * temporary folder, with its instructions passed in environment variables. Those variables must be
 * set before run(), and since run() waits for the program to end, the tests can read the files
 * right after it. The callback's arguments are collected on the side of the test.
 */
#include "platform/launcher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/platform/scratch.h"

namespace talvoren::platform {
namespace {

using talvoren::test::ScopedEnv;
using talvoren::test::TempFolder;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Each NUL ends a part, so empty arguments are kept: "a", NUL, NUL gives "a" and "". Anything
// after the last NUL is dropped, and a missing or empty record gives no parts.
std::vector<std::string> split_at_nul(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1) {
        parts.push_back(text.substr(start, end - start));
    }
    return parts;
}

struct Call {
    std::int32_t process_id;
    std::int32_t result;
};

class LauncherTest : public ::testing::Test {
  protected:
    std::string record() const { return folder / "argv.bin"; }
    std::vector<std::string> recorded_argv() const { return split_at_nul(read_file(record())); }
    // The callback stores into this fixture's list through the captured pointer, so it must not be
    // called after the fixture is gone.
    Launcher::Callback recording_callback() {
        return [this](std::int32_t id, std::int32_t result) { calls.push_back({id, result}); };
    }

    // The folder has to be declared before the variable below, whose initializer calls record()
    // and so reads the folder.
    TempFolder folder;
    ScopedEnv output{"ARGV_RECORDER_OUTPUT", record()};
    std::vector<Call> calls;
    const std::string recorder = ARGV_RECORDER_PATH;
};

TEST_F(LauncherTest, EveryArgumentArrivesByteForByte) {
    // These arguments hold quotes, expansions, wildcards, separators, an empty text and a line
    // break, which a shell or a joined command line would alter, split or lose.
    const std::vector<std::string> arguments = {
        "--title",
        "My LUT",
        "say \"hi\"",
        "'single'",
        "a;rm -rf x",
        "$HOME ${PATH} $(id) `id`",
        "",
        "trailing\\",
        "\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0 \xE3\x83\x95\xE3\x82\xA9",
        "*.txt ? | > out & <in",
        "line\nbreak\ttab",
    };
    Launcher launcher;
    ASSERT_FALSE(launcher.set_path(recorder));
    launcher.set_arguments(arguments);
    launcher.set_callback(recording_callback());
    const Error error = launcher.run();
    EXPECT_EQ(error.value(), 0);
    EXPECT_EQ(error.message(), "OK");

    // The program sees its own path, exactly as given to set_path, as argument 0, ahead of the
    // configured ones.
    std::vector<std::string> expected = {recorder};
    expected.insert(expected.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(recorded_argv(), expected);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_GT(calls[0].process_id, 0);
    EXPECT_EQ(calls[0].result, 0);
}

TEST_F(LauncherTest, RunsUntilExitWhateverTheExitCode) {
    // The exit code is not read: the run succeeds once the program has ended.
    for (const char* code : {"0", "3", "255"}) {
        // Without the removal, a record left by the previous round could pass for this one's.
        std::filesystem::remove(record());
        const ScopedEnv exit_code("ARGV_RECORDER_EXIT_CODE", code);
        Launcher launcher;
        ASSERT_FALSE(launcher.set_path(recorder));
        launcher.set_callback(recording_callback());
        EXPECT_FALSE(launcher.run()) << code;
        // The run returned after the program had written its record.
        EXPECT_EQ(recorded_argv(), std::vector<std::string>{recorder}) << code;
    }
    ASSERT_EQ(calls.size(), 3u);
    // The result handed to the callback is 0 even for the programs that ended with 3 and 255; it
    // tells that the run worked, not how the program ended.
    for (const Call& call : calls) {
        EXPECT_EQ(call.result, 0);
    }
}

TEST_F(LauncherTest, RunWithoutCallbackSucceeds) {
    Launcher launcher;
    ASSERT_FALSE(launcher.set_path(recorder));
    launcher.set_arguments({"x"});
    EXPECT_FALSE(launcher.run());
    EXPECT_EQ(recorded_argv(), (std::vector<std::string>{recorder, "x"}));
}

TEST_F(LauncherTest, ProgramPathWithBlanksNeedsNoQuoting) {
    const std::string tools = folder / "Program Files/my tools";
    std::filesystem::create_directories(tools);
    // The blank and the semicolon are part of the file name. A shell would cut the command there,
    // so argument 0 arriving whole shows that the path is used as it is.
    const std::string copy = tools + "/recorder; echo";
    std::filesystem::copy_file(recorder, copy);
    Launcher launcher;
    ASSERT_FALSE(launcher.set_path(copy));
    EXPECT_FALSE(launcher.run());
    EXPECT_EQ(recorded_argv(), std::vector<std::string>{copy});
}

// A refused path leaves the launcher usable: set_path reports 602 and the next run still starts
// the program set before.
TEST_F(LauncherTest, MissingProgramIsRefusedAndEarlierPathKept) {
    Launcher launcher;
    ASSERT_FALSE(launcher.set_path(recorder));
    const std::string missing = folder / "no_such_tool";
    const Error error = launcher.set_path(missing);
    EXPECT_EQ(error.value(), 602);
    EXPECT_EQ(error.message(), "Talvoren error: File " + missing +
                                   " could not be found or has no certain permissions");
    EXPECT_FALSE(launcher.run());
    EXPECT_EQ(recorded_argv(), std::vector<std::string>{recorder});
}

// set_path accepts a file that exists but has no execute permission, so the failure shows only in
// run(), as code 500. The message gives the path bare and each argument in double quotes. The
// callback is still called once, with -1 for both the process and the result.
TEST_F(LauncherTest, ProgramThatCannotStartReportsCommandLine) {
    const std::string not_executable = folder / "tool";
    std::ofstream(not_executable) << "not a program\n";
    ::chmod(not_executable.c_str(), S_IRUSR | S_IWUSR);
    Launcher launcher;
    ASSERT_FALSE(launcher.set_path(not_executable));
    launcher.set_arguments({"--title", "My LUT"});
    launcher.set_callback(recording_callback());
    const Error error = launcher.run();
    EXPECT_EQ(error.value(), 500);
    EXPECT_EQ(error.message(), "Talvoren error: CreateProcess failed for " + not_executable +
                                   " \"--title\" \"My LUT\"");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].process_id, -1);
    EXPECT_EQ(calls[0].result, -1);
}

// Each setter replaces the earlier value: arguments are not appended, and only the last callback
// is called. get_status() gives -1 before the run and after a successful one alike, so it cannot
// tell whether a program ran.
TEST_F(LauncherTest, LastSettingsWinAndStatusStaysMinusOne) {
    Launcher launcher;
    EXPECT_EQ(launcher.get_status(), -1);
    ASSERT_FALSE(launcher.set_path(recorder));
    launcher.set_arguments({"first"});
    launcher.set_arguments({"second", "third"});
    int first_calls = 0;
    launcher.set_callback([&](std::int32_t, std::int32_t) { ++first_calls; });
    launcher.set_callback(recording_callback());
    EXPECT_FALSE(launcher.run());
    EXPECT_EQ(recorded_argv(), (std::vector<std::string>{recorder, "second", "third"}));
    EXPECT_EQ(first_calls, 0);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(launcher.get_status(), -1);
}

// The descriptor is opened without O_CLOEXEC, so by default it would survive into the started
// program. It stays open here until the run is over, and "closed" therefore shows that the
// launcher kept it from the program.
TEST_F(LauncherTest, ProgramInheritsNoExtraDescriptor) {
    const int descriptor = ::open((folder / "held").c_str(), O_CREAT | O_WRONLY, 0600);
    // Numbers 0 to 2 are the standard streams; the probe has to name a descriptor beyond them.
    ASSERT_GE(descriptor, 3);
    const ScopedEnv probe("ARGV_RECORDER_PROBE_FD", std::to_string(descriptor));
    Launcher launcher;
    ASSERT_FALSE(launcher.set_path(recorder));
    EXPECT_FALSE(launcher.run());
    ::close(descriptor);
    EXPECT_EQ(read_file(record() + ".fd"), "closed");
}

TEST_F(LauncherTest, ChildEnvironmentValuesReachTheProgramOnly) {
    const ScopedEnv shown("ARGV_RECORDER_SHOW_ENV", "LAUNCHER_TEST_VALUE");
    // The variable is first unset and then set to "parent" in this process. In both rounds the
    // program must see "child", so the launcher's value is added or overrides the inherited one,
    // and this process must find its own state unchanged afterwards.
    for (const std::optional<std::string>& inherited :
         {std::optional<std::string>(), std::optional<std::string>("parent")}) {
        const ScopedEnv own("LAUNCHER_TEST_VALUE", inherited);
        Launcher launcher;
        ASSERT_FALSE(launcher.set_path(recorder));
        launcher.set_child_environment("LAUNCHER_TEST_VALUE", "child");
        EXPECT_FALSE(launcher.run());
        EXPECT_EQ(read_file(record() + ".env"), "child");
        const char* after = std::getenv("LAUNCHER_TEST_VALUE");
        EXPECT_EQ(after ? std::optional<std::string>(after) : std::nullopt, inherited);
    }
}

}  // namespace
}  // namespace talvoren::platform
