// talvoren-render end to end: the built command, the built bundle, small frames.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/scratch.h"
#include "tests/tools/render/command_run.h"
#include "tools/render/image_file.h"

namespace {

namespace fs = std::filesystem;
using talvoren::render::RgbaImage;
using talvoren::test::CommandResult;
using talvoren::test::TempFolder;

constexpr int width = 320;
constexpr int height = 180;
// A dark frame with one small, very bright light near the left edge.
constexpr int light_x = 40;
// The light covers the pixels within two of this centre, columns 38 to 42 and rows 88 to 92, 25
// pixels in all.
constexpr int light_y = 90;

// Pixels are four floats each, so a row starts at image.row(y) and column x lies x * 4 floats
// further on. Alpha is 1 everywhere.
RgbaImage night_frame() {
    RgbaImage image{width, height, ofxhost::FramePixels(width * height * 4)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float* p = image.row(y) + x * 4;
            const bool light = std::abs(x - light_x) <= 2 && std::abs(y - light_y) <= 2;
            // The background is a ramp and not flat, so a shifted or mirrored result would differ
            // from the input. Column 0 has 0.02, column 160 has 0.02 + 0.03 * 160 / 320 = 0.035,
            // and the last column stays just under 0.05.
            const float value = light ? 40.0f : 0.02f + 0.03f * static_cast<float>(x) / width;
            p[0] = value;
            p[1] = value;
            p[2] = value;
            p[3] = 1.0f;
        }
    }
    return image;
}

// A missing file gives an empty string, which the comparisons with known text then report.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes a valid image file, then keeps only the first half of it.
void write_cut_image(const std::string& path) {
    // The start of the file survives the cut, so its format can still be recognised. The refusal
    // then has to come from decoding, unlike that of garbage.png, which is no image from its first
    // byte.
    talvoren::render::write_image(path, night_frame(), std::nullopt);
    fs::resize_file(path, fs::file_size(path) / 2);
}

// Runs the built command as a process of its own, with input and output in a scratch folder and
// two environment variables pointed at other scratch folders. GoogleTest builds a new fixture for
// each test, so no file or setting is handed on from one test to the next.
class RenderCommand : public ::testing::Test {
  protected:
    // Every test starts with a readable input; the output is left for the test or the command to
    // create.
    void SetUp() override { talvoren::render::write_image(input_, night_frame(), std::nullopt); }

    CommandResult run(const std::vector<std::string>& arguments,
                      const talvoren::test::CommandLimits& limits = {}) {
        return talvoren::test::run_command(RENDER_COMMAND, arguments, folder_.path(), limits);
    }

    // Expects failure with one line on standard error that contains `reason`, well before a
    // command that blocks would be stopped.
    void expect_one_line_failure(const std::vector<std::string>& arguments,
                                 const std::string& reason) {
        // A command that opens a FIFO nobody has at the other end can wait forever. The limit
        // turns that into a reported timeout instead of a test run that hangs.
        talvoren::test::CommandLimits limits;
        limits.timeout = std::chrono::seconds(60);
        const CommandResult result = run(arguments, limits);
        EXPECT_FALSE(result.timed_out);
        EXPECT_NE(result.exit_code, 0);
        // Guards the next check as well: for an empty text find gives npos and size() - 1 wraps
        // round to the same value, so the two would agree. ASSERT leaves only this helper, so a
        // caller's loop goes on with its next case.
        ASSERT_FALSE(result.err.empty());
        // The first line break has to be the last character, which means exactly one line, and a
        // finished one.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
        EXPECT_NE(result.err.find(reason), std::string::npos) << result.err;
    }

    // Temporary files the command left beside its outputs.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_.path())) {
            const std::string name = entry.path().filename().string();
            // Temporary files are recognised by this part of their name alone. It has to stay in
            // step with the names the command gives them, or the list would be empty whatever was
            // left.
            if (name.find(".partial") != std::string::npos) {
                names.push_back(name);
            }
        }
        return names;
    }

    // Largest difference of the colour channels over the columns [x0, x1).
    static float largest_difference(const RgbaImage& a, const RgbaImage& b, int x0, int x1) {
        // Alpha is left out, and a range without columns gives 0. The height is taken from `a`, so
        // `b` has to be at least as high and both at least x1 wide.
        float largest = 0.0f;
        for (int y = 0; y < a.height; ++y) {
            for (int x = x0; x < x1; ++x) {
                for (int c = 0; c < 3; ++c) {
                    largest =
                        std::max(largest, std::abs(a.row(y)[x * 4 + c] - b.row(y)[x * 4 + c]));
                }
            }
        }
        return largest;
    }

    // Each folder stands before the ScopedEnv that takes its path, and folder_ before the two file
    // paths, because members are constructed in the order of declaration.
    TempFolder folder_;
    TempFolder user_folder_;
    talvoren::test::ScopedEnv user_local_{"TALVOREN_USER_LOCAL", user_folder_.path()};
    // The command's temporary folder, where nothing may stay behind.
    TempFolder temporary_folder_;
    talvoren::test::ScopedEnv temporary_{"TMPDIR", temporary_folder_.path()};
    const std::string input_ = folder_ / "night.exr";
    const std::string output_ = folder_ / "out.exr";
};

// The glow is measured in the green channel at column 48, six columns past the light's last one.
// The input there is 0.02 + 0.03 * 48 / 320 = 0.0245, so the output has to exceed 0.0345. The
// untouched half starts at column 160, 118 columns from the light.
TEST_F(RenderCommand, DefaultRenderGlowsAroundTheLightAndLeavesTheRestAlone) {
    const CommandResult result = run({input_, output_});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const RgbaImage in = talvoren::render::read_image(input_, 8192);
    const RgbaImage out = talvoren::render::read_image(output_, 8192);
    // Both sizes have to be right before the pixels are indexed; ASSERT stops the test here, while
    // EXPECT would go on to read rows that may not exist.
    ASSERT_EQ(out.width, width);
    ASSERT_EQ(out.height, height);
    // Next to the light the glow lifts the dark frame well above its 0.02..0.05.
    EXPECT_GT(out.row(light_y)[(light_x + 8) * 4 + 1],
              in.row(light_y)[(light_x + 8) * 4 + 1] + 0.01f);
    // The right half of the frame is far from the light: it keeps its values.
    EXPECT_LT(largest_difference(in, out, width / 2, width), 2e-3f);
}

TEST_F(RenderCommand, ImpactZeroReproducesTheInput) {
    // Without --preset the slider takes the selector to "custom" itself.
    for (const std::vector<std::string>& preset :
         {std::vector<std::string>{"--preset", "custom"}, std::vector<std::string>{}}) {
        // In the first round --preset follows --set on the command line, so choosing "custom" must
        // not undo the zero given before it.
        std::vector<std::string> arguments{input_, output_, "--set", "bloomImpact=0"};
        arguments.insert(arguments.end(), preset.begin(), preset.end());
        const CommandResult result = run(arguments);
        ASSERT_EQ(result.exit_code, 0) << result.err;
        const RgbaImage in = talvoren::render::read_image(input_, 8192);
        const RgbaImage out = talvoren::render::read_image(output_, 8192);
        // Compares the whole width, the light included, so even the brightest pixels have to come
        // back within the tolerance.
        EXPECT_LT(largest_difference(in, out, 0, width), 2e-3f);
    }
}

TEST_F(RenderCommand, WritesEveryOutputFormat) {
    for (const std::vector<std::string>& format :
         {std::vector<std::string>{"out.png", "--depth", "8"},
          {"out16.png", "--depth", "16"},
          {"out.tif", "--depth", "16"},
          {"outf.tif", "--depth", "float"},
          {"out2.exr"}}) {
        // The first string is the file's name and the rest are options; out2.exr has none and so
        // runs with the default depth.
        std::vector<std::string> arguments{input_, folder_ / format[0]};
        arguments.insert(arguments.end(), format.begin() + 1, format.end());
        const CommandResult result = run(arguments);
        ASSERT_EQ(result.exit_code, 0) << format[0] << ": " << result.err;
        // Each format has a file name of its own, so what is read back can't be the result of an
        // earlier round. Only the size is compared, not the pixels.
        const RgbaImage written = talvoren::render::read_image(folder_ / format[0], 8192);
        EXPECT_EQ(written.width, width) << format[0];
        EXPECT_EQ(written.height, height) << format[0];
    }
}

TEST_F(RenderCommand, ListsEveryParameterFromTheDescribe) {
    const CommandResult result = run({"--list-params"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // The expected texts include the two spaces between the fields, so a change in the layout of
    // the list fails here as well as a change in a default or a range.
    EXPECT_NE(result.out.find("bloomImpact  double  default 60  range 0 to 100"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("bloomCorrectionEnabled  boolean  default true"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("bloomProfileSelector  string-choice"), std::string::npos)
        << result.out;
}

TEST_F(RenderCommand, RefusesBadRequestsWithOneLine) {
    // Named as a PNG but without a PNG's content, so going by the extension alone wouldn't give
    // the expected reason.
    std::ofstream(folder_ / "garbage.png") << "not an image";
    for (const char* cut : {"cut.png", "cut.tif", "cut.exr"}) {
        write_cut_image(folder_ / cut);
    }
    // Nothing ever opens the other end of these two FIFOs, so the command has to recognise them
    // before an open that waits.
    ASSERT_EQ(::mkfifo((folder_ / "fifo-in.exr").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((folder_ / "fifo-out.exr").c_str(), 0600), 0);
    fs::create_directory(folder_ / "folder.exr");
    fs::create_symlink(folder_.path(), folder_ / "link-to-folder.exr");
    fs::create_symlink("/dev/null", folder_ / "link-to-device.exr");
    // A readable image, so the last case can expect the refusal to quote its size, 200 x 180.
    talvoren::render::write_image(folder_ / "skipped.exr",
                                  RgbaImage{200, 180, ofxhost::FramePixels(200 * 180 * 4, 0.5f)},
                                  std::nullopt);
    struct Case {
        std::vector<std::string> arguments;
        std::string reason;
    };
    // Most cases differ from a working request in one respect, so that the reason can be told
    // apart. The value 150 lies above the listed range of 0 to 100, and a limit of 100 is below
    // the frame's 320 x 180.
    const std::vector<Case> cases = {
        {{folder_ / "missing.exr", output_}, "missing.exr"},
        {{folder_ / "garbage.png", output_}, "garbage.png': not a PNG, TIFF or OpenEXR image"},
        {{folder_ / "cut.png", output_}, "cut.png': cannot be decoded"},
        {{folder_ / "cut.tif", output_}, "cut.tif': cannot be decoded"},
        {{folder_ / "cut.exr", output_}, "cut.exr': cannot be decoded"},
        {{folder_ / "fifo-in.exr", output_}, "fifo-in.exr': not a regular file"},
        {{input_, folder_ / "fifo-out.exr"}, "fifo-out.exr': a FIFO, not a regular file"},
        {{input_, folder_ / "folder.exr"}, "folder.exr': a folder, not a regular file"},
        {{input_, folder_ / "link-to-folder.exr"}, "a link to a folder, not to a regular file"},
        {{input_, folder_ / "link-to-device.exr"}, "a link to a device, not to a regular file"},
        {{input_, output_, "--set", "bloomBrilliance=3"}, "bloomBrilliance"},
        {{input_, output_, "--preset", "custom", "--set", "bloomImpact=150"}, "bloomImpact"},
        {{input_, output_, "--set", "bloomImpact=much"}, "bloomImpact"},
        {{input_, output_, "--preset", "no such preset"}, "no such preset"},
        {{input_, output_, "--preset", "Soft Glow", "--set", "bloomImpact=10"}, "hidden"},
        {{input_, output_, "--quality", "best"}, "best"},
        {{input_, folder_ / "no-folder/out.exr"}, "no-folder/out.exr"},
        {{input_, output_, "--max-size", "100"}, "exceeds the frame size limit of 100"},
        {{input_}, "output"},
        {{folder_ / "skipped.exr", output_}, "200 x 180"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        expect_one_line_failure(c.arguments, c.reason);
    }
    // The refused places have to be what they were: the FIFO not replaced by a file, the folder
    // without a file inside.
    EXPECT_TRUE(fs::is_fifo(folder_ / "fifo-out.exr"));
    EXPECT_TRUE(fs::is_empty(folder_ / "folder.exr"));
    // Many cases share this output path, so a single check after the loop shows that none of them
    // created it.
    EXPECT_FALSE(fs::exists(output_));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    EXPECT_TRUE(fs::is_empty(temporary_folder_.path()));
}

TEST_F(RenderCommand, ThePluginsOwnErrorEndsTheCommandAndLeavesTheOutputAsItWas) {
    {
        // A device with too little memory for the frame: the plug-in reports the memory error.
        talvoren::test::ScopedEnv small_device("CUDACPU_DEVICE_MEMORY_MB", "2");
        // One frame of float RGBA takes 320 * 180 * 16 = 921600 bytes, so 2 MB holds two such
        // buffers but not a third.
        expect_one_line_failure({input_, output_}, "the plug-in failed to render");
        EXPECT_FALSE(fs::exists(output_));
        // The first failure ran without an earlier output and must not create one; the second runs
        // over this text and must leave it in place.
        std::ofstream(output_, std::ios::binary) << "the earlier output";
        expect_one_line_failure({input_, output_}, "the plug-in failed to render");
    }
    EXPECT_EQ(contents(output_), "the earlier output");
    EXPECT_EQ(leftovers(), std::vector<std::string>{});

    // The small device setting ended with the block above, so the same request has to succeed now
    // and replace the earlier text with an image.
    const CommandResult result = run({input_, output_});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(talvoren::render::read_image(output_, 8192).width, width);
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(RenderCommand, ALinkAtTheOutputIsReplacedAndWhatItLeadsToLeftAlone) {
    const std::string target = folder_ / "target.exr";
    for (const bool target_exists : {false, true}) {
        SCOPED_TRACE(target_exists ? "a link to a regular file" : "a dangling link");
        // Clears the link's place first, as create_symlink fails on an existing name and the first
        // round leaves a regular file here. Removing a link leaves its target alone, so the target
        // is removed separately.
        fs::remove(output_);
        fs::remove(target);
        if (target_exists) {
            std::ofstream(target, std::ios::binary) << "precious";
        }
        fs::create_symlink(target, output_);
        const CommandResult result = run({input_, output_});
        ASSERT_EQ(result.exit_code, 0) << result.err;
        // Looks at the entry itself. Following it would also accept a link that had been kept and
        // written through.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(output_)));
        EXPECT_EQ(talvoren::render::read_image(output_, 8192).width, width);
        if (target_exists) {
            EXPECT_EQ(contents(target), "precious");
        } else {
            // Writing through the dangling link would have created its target, so nothing at all
            // may be at that name.
            EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
        }
    }
}

}  // namespace
