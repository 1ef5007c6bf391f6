#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ofxsupport/ofx_names.h"
#include "tests/contexts/contexts_fixture.h"
#include "tests/platform/scratch.h"

namespace {

namespace fs = std::filesystem;
using talvoren::test::ScopedEnv;
using talvoren::test::TempFolder;
using Strings = std::vector<std::string>;

constexpr char export_button[] = "exportButton";
// All of these start the same tool with the same arguments. The list serves both to define the
// buttons and to build the test cases.
const Strings download_buttons{"filmDownloadButton", "printDownloadButton", "cameraDownloadButton",
                               "updateButton"};
constexpr char bundle_root[] = TALVOREN_BUNDLE_ROOT;
constexpr char app_name[] = "com.talvoren.bloom.v7";

// The preset folder is settled when the plug-in loads: keep TEMP unset from before that, so the
// folder is the platform's temporary one (TMPDIR, a scratch folder of the user folder
// environment).
class NoTempEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { temp_ = std::make_unique<ScopedEnv>("TEMP", std::nullopt); }
    void TearDown() override { temp_.reset(); }

  private:
    std::unique_ptr<ScopedEnv> temp_;
};
// The variable exists only so that the registration runs during static initialization, before the
// first test and thus before a fixture loads the plug-in. GoogleTest owns the object and deletes
// it.
[[maybe_unused]] ::testing::Environment* const no_temp =
    ::testing::AddGlobalTestEnvironment(new NoTempEnvironment);

// A file that cannot be opened reads as an empty string, so a record that was not written shows up
// as a failed comparison.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Each entry has to end in a NUL: "a\0b\0" gives "a" and "b". Text after the last NUL is dropped,
// and two NULs in a row give an empty entry, so empty arguments are kept.
Strings split_at_nul(const std::string& text) {
    Strings parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1) {
        parts.push_back(text.substr(start, end - start));
    }
    return parts;
}

// The test bundle with the export and download buttons, its tools a stand-in that records what
// it was given in `record`.
class ToolLaunchTest : public ContextsFixture {
  protected:
    // An instance carries only the parameters defined before its creation, so the buttons cannot
    // wait for SetUp below, where the instance already exists.
    void define_host_params() override {
        bundle.define_param(kOfxImageEffectContextFilter, kOfxParamTypePushButton, export_button);
        for (const std::string& button : download_buttons) {
            bundle.define_param(kOfxImageEffectContextFilter, kOfxParamTypePushButton, button);
        }
    }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ContextsFixture::SetUp());
        for (const char* tool : {"Cubewright", "Stockreel"}) {
            fs::create_symlink(TOOL_STANDIN_PATH, apps / tool);
        }
        bundle.set_apps_folder(*created, apps.path());
    }

    std::string tool(const char* name) const { return apps / name; }
    Strings recorded(const char* what) const { return split_at_nul(read_file(record / what)); }
    bool tool_ran() const { return fs::exists(record / "argv"); }

    // The preset folder: the platform's temporary one, as TEMP is unset.
    static std::string preset_folder() { return std::string(std::getenv("TMPDIR")) + "/"; }
    // Goes by the extension alone, so links count as well as regular files.
    static std::vector<fs::path> presets_left() {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(preset_folder())) {
            if (entry.path().extension() == ".tvpreset") {
                found.push_back(entry.path());
            }
        }
        return found;
    }
    std::string failure(const char* prefix, const std::string& text, const char* name) const {
        return prefix + text + " \n\nTalvoren installation path: " + tool(name) + " \n\n";
    }
    // The one message posted, identifier and text equal.
    std::string only_message() {
        const std::vector<ofxhost::Message> messages = created->messages();
        EXPECT_EQ(messages.size(), 1u);
        // Without this return an empty list would be indexed below; the empty string lets the
        // caller's comparison fail instead.
        if (messages.empty()) {
            return {};
        }
        EXPECT_EQ(messages[0].type, kOfxMessageError);
        EXPECT_EQ(messages[0].id, messages[0].text);
        return messages[0].text;
    }

    TempFolder apps;
    TempFolder record;
    // Needs `record` declared above it, as it takes that folder's path when it is constructed.
    ScopedEnv record_env{"TOOL_STANDIN_RECORD", record.path()};
    // Unset for each test, whatever the environment the tests were started in; a case that needs
    // it sets it for itself.
    ScopedEnv published{"TALVOREN_TEST_MODE_PROFILES", std::nullopt};
    // Differs from the 1 the tools are given, so a value merely inherited can be told from one the
    // plug-in set.
    ScopedEnv scale{"QT_SCALE_FACTOR", "2"};
};

TEST_F(ToolLaunchTest, EachButtonRunsItsToolWithItsArguments) {
    struct Case {
        std::string button;
        std::optional<std::string> published;
        Strings expected;
    };
    const std::string stockreel = tool("Stockreel");
    const Strings download{
        stockreel,          "--container",          app_name, "--title", "Talvoren Bloom 7.4.1",
        "--scale-mode-off", "--disable-print-media"};
    const Strings published_download{stockreel,          "--container",          app_name,
                                     "--title",          "Talvoren Bloom 7.4.1", "--scale-mode-off",
                                     "--published-mode", "--disable-print-media"};
    std::vector<Case> cases = {
        {export_button,
         std::nullopt,
         {tool("Cubewright"), "-c", app_name, "--title", "Talvoren Cubewright", "--gpu-lib-path",
          std::string(bundle_root) + "/Contents/Resources/default.fatbin", "--installation-path",
          bundle_root, "--profile-state-file", "PRESET", "--scale-mode-off"}},
        // Set but empty still asks for the published profiles.
        {"filmDownloadButton", "", published_download},
        {"updateButton", "1", published_download},
    };
    // With the three cases above this makes seven. The film and update buttons come twice, with
    // and without the published mode.
    for (const std::string& button : download_buttons) {
        cases.push_back({button, std::nullopt, download});
    }
    for (const Case& c : cases) {
        // Otherwise a button that launches nothing would be compared with the arguments of the
        // previous launch.
        fs::remove(record / "argv");
        const ScopedEnv published_mode("TALVOREN_TEST_MODE_PROFILES", c.published);
        ASSERT_NO_FATAL_FAILURE(press(c.button));
        Strings argv = recorded("argv");
        // The size check guards the index: counting the tool itself as 0, the preset path is
        // argument 10, right after "--profile-state-file". A list of another length is left as it
        // is and fails the full comparison below.
        if (c.button == export_button && argv.size() == c.expected.size()) {
            // <folder><application>_<seconds since 1970>.tvpreset
            const std::string& preset = argv[10];
            const std::string stem = preset_folder() + app_name + "_";
            EXPECT_EQ(preset.substr(0, stem.size()), stem) << preset;
            EXPECT_TRUE(preset.ends_with(".tvpreset")) << preset;
            // The seconds in the name change from run to run, so a checked path is swapped for the
            // placeholder in the expected list.
            argv[10] = "PRESET";
        }
        EXPECT_EQ(argv, c.expected) << c.button;
    }
    EXPECT_TRUE(created->messages().empty());
}

TEST_F(ToolLaunchTest, TheQtScaleGoesIntoTheToolsEnvironmentOnly) {
    for (const char* button : {export_button, "updateButton"}) {
        ASSERT_NO_FATAL_FAILURE(press(button));
        int scales = 0;
        for (const std::string& entry : recorded("environ")) {
            if (entry.starts_with("QT_SCALE_FACTOR=")) {
                EXPECT_EQ(entry, "QT_SCALE_FACTOR=1") << button;
                ++scales;
            }
        }
        // Exactly one entry: the tool's value replaces the inherited 2 and is not added beside it.
        EXPECT_EQ(scales, 1) << button;
        EXPECT_STREQ(std::getenv("QT_SCALE_FACTOR"), "2") << button;
    }
}

TEST_F(ToolLaunchTest, ThePresetFileLivesOnlyWhileTheExportToolRuns) {
    ASSERT_NO_FATAL_FAILURE(press(export_button));
    EXPECT_EQ(read_file(record / "preset.mode"), "600");
    // The current State's document, root "state".
    EXPECT_TRUE(read_file(record / "preset").starts_with("{\n    \"state\": {\n"));
    EXPECT_FALSE(fs::exists(recorded("argv")[10]));
    EXPECT_TRUE(presets_left().empty());
}

TEST_F(ToolLaunchTest, ThePresetsProfilesAreResolvedForTheUser) {
    ASSERT_NO_FATAL_FAILURE(press(export_button));
    const nlohmann::json preset = nlohmann::json::parse(read_file(record / "preset"));
    // The film profile names no database profile, so only its folders are filled.
    const std::string container =
        std::string(std::getenv("TALVOREN_USER_LOCAL")) + "/talvoren/" + app_name;
    const nlohmann::json& film = preset["state"]["film"]["profile"];
    EXPECT_EQ(film["storage_dir_path"], container);
    EXPECT_EQ(film["cache_dir_path"], container + "/LUTs/film/cache");
}

TEST_F(ToolLaunchTest, AToolThatCannotStartLeavesNoPresetFile) {
    fs::remove(apps / "Cubewright");
    // The new file exists but has no execute bit, so the launch itself fails, unlike the missing
    // tool, which has a message of its own.
    std::ofstream(apps / "Cubewright") << "not a program\n";
    ::chmod((apps / "Cubewright").c_str(), S_IRUSR | S_IWUSR);
    ASSERT_NO_FATAL_FAILURE(press(export_button));
    const std::string message = only_message();
    const std::string start =
        "Cubewright: Talvoren error: CreateProcess failed for " + tool("Cubewright") + " \"-c\"";
    // Only the start and the end are compared: the command line between them holds the preset's
    // path, which changes with the time.
    EXPECT_EQ(message.substr(0, start.size()), start) << message;
    EXPECT_TRUE(
        message.ends_with(" \n\nTalvoren installation path: " + tool("Cubewright") + " \n\n"))
        << message;
    EXPECT_TRUE(presets_left().empty());
}

TEST_F(ToolLaunchTest, AMissingToolIsNamedInOneMessageAndNothingIsWritten) {
    const std::pair<const char*, const char*> tools[] = {{"Cubewright", export_button},
                                                         {"Stockreel", "cameraDownloadButton"}};
    for (const auto& [name, button] : tools) {
        fs::remove(apps / name);
        // Messages pile up on the instance across the two passes, so each pass looks for one more
        // than before.
        const std::size_t before = created->messages().size();
        ASSERT_NO_FATAL_FAILURE(press(button));
        const std::vector<ofxhost::Message> messages = created->messages();
        ASSERT_EQ(messages.size(), before + 1) << name;
        const std::string prefix = std::string(name) + ": ";
        EXPECT_EQ(messages.back().text,
                  failure(prefix.c_str(),
                          "Talvoren error: File " + tool(name) +
                              " could not be found or has no certain permissions",
                          name));
    }
    EXPECT_FALSE(tool_ran());
    EXPECT_TRUE(presets_left().empty());
}

TEST_F(ToolLaunchTest, ALinkAtThePresetNameIsLeftAloneAndANewNameTaken) {
    // Links at the names of this second and the next ones, to a file they must not change.
    const std::string target = record / "target";
    std::ofstream(target) << "untouched";
    const std::time_t now = std::time(nullptr);
    std::vector<std::string> links;
    // Three seconds are covered in case the clock ticks on before the export picks its name: at
    // 100 the links stand at 100, 101 and 102.
    for (std::time_t second = now; second < now + 3; ++second) {
        links.push_back(preset_folder() + app_name + "_" + std::to_string(second) + ".tvpreset");
        fs::create_symlink(target, links.back());
    }
    ASSERT_NO_FATAL_FAILURE(press(export_button));
    // The plain name ends in the full count of seconds, so an ending of "_1" shows that a further
    // name was tried.
    EXPECT_TRUE(recorded("argv")[10].ends_with("_1.tvpreset")) << recorded("argv")[10];
    EXPECT_EQ(read_file(record / "preset.mode"), "600");
    EXPECT_EQ(read_file(target), "untouched");
    for (const std::string& link : links) {
        EXPECT_TRUE(fs::is_symlink(link)) << link;
        // Removed before the last check, which would count the links as presets left over, as
        // would later tests.
        fs::remove(link);
    }
    EXPECT_TRUE(presets_left().empty());
}

TEST_F(ToolLaunchTest, APresetFileThatCannotBeWrittenStopsTheExport) {
    // Files of this process may not grow past a few bytes while the export runs.
    struct FileSizeLimit {
        rlimit old{};
        // By default SIGXFSZ ends the process. Ignored, it lets the write fail with the "File too
        // large" error the message reports. As a member initializer this runs before the
        // constructor lowers the limit.
        void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
        FileSizeLimit() {
            ::getrlimit(RLIMIT_FSIZE, &old);
            rlimit small = old;
            // Only the soft limit drops, so the destructor may raise it again without privileges.
            // The document's first two lines, "{" and the "state" line, already take 17 bytes with
            // their newlines, one more than fits.
            small.rlim_cur = 16;
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        // The limit is lifted before the old handler returns, so no write can meet the small limit
        // with the signal active.
        ~FileSizeLimit() {
            ::setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, old_handler);
        }
    };
    {
        // The limit holds for the whole process, so it is scoped to the press and gone before the
        // checks, whose own output may go to a file.
        const FileSizeLimit limit;
        ASSERT_NO_FATAL_FAILURE(press(export_button));
    }
    EXPECT_EQ(
        only_message(),
        failure("Cubewright: ", "Could not write the preset file: File too large", "Cubewright"));
    // The failed write comes before the launch: no tool is started on a cut-off preset, and the
    // partial file is removed.
    EXPECT_FALSE(tool_ran());
    EXPECT_TRUE(presets_left().empty());
}

}  // namespace
