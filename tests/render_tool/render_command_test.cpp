// talvoren-render end to end: the built command, the built bundle, small frames.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/platform/scratch.h"
#include "tests/render_tool/command_run.h"
#include "tools/render/image_file.h"

namespace {

using talvoren::render::RgbaImage;
using talvoren::testing::CommandResult;
using talvoren::testing::TempFolder;

constexpr int width = 320;
constexpr int height = 180;
// A dark frame with one small, very bright light near the left edge.
constexpr int light_x = 40;
constexpr int light_y = 90;

RgbaImage night_frame() {
    RgbaImage image{width, height, std::vector<float>(width * height * 4)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float* p = image.row(y) + x * 4;
            const bool light = std::abs(x - light_x) <= 2 && std::abs(y - light_y) <= 2;
            const float value = light ? 40.0f : 0.02f + 0.03f * static_cast<float>(x) / width;
            p[0] = value;
            p[1] = value;
            p[2] = value;
            p[3] = 1.0f;
        }
    }
    return image;
}

class RenderCommand : public ::testing::Test {
  protected:
    void SetUp() override { talvoren::render::write_image(input_, night_frame(), std::nullopt); }

    CommandResult run(const std::vector<std::string>& arguments) {
        return talvoren::testing::run_command(RENDER_COMMAND, arguments, folder_.path());
    }

    // Expects failure with one line on standard error that contains `reason`.
    void expect_one_line_failure(const std::vector<std::string>& arguments,
                                 const std::string& reason) {
        const CommandResult result = run(arguments);
        EXPECT_NE(result.exit_code, 0);
        ASSERT_FALSE(result.err.empty());
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
        EXPECT_NE(result.err.find(reason), std::string::npos) << result.err;
    }

    // Largest difference of the colour channels over the columns [x0, x1).
    static float largest_difference(const RgbaImage& a, const RgbaImage& b, int x0, int x1) {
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

    TempFolder folder_;
    TempFolder user_folder_;
    talvoren::testing::ScopedEnv user_local_{"TALVOREN_USER_LOCAL", user_folder_.path()};
    const std::string input_ = folder_ / "night.exr";
    const std::string output_ = folder_ / "out.exr";
};

TEST_F(RenderCommand, DefaultRenderGlowsAroundTheLightAndLeavesTheRestAlone) {
    const CommandResult result = run({input_, output_});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const RgbaImage in = talvoren::render::read_image(input_, 8192);
    const RgbaImage out = talvoren::render::read_image(output_, 8192);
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
        std::vector<std::string> arguments{input_, output_, "--set", "bloomImpact=0"};
        arguments.insert(arguments.end(), preset.begin(), preset.end());
        const CommandResult result = run(arguments);
        ASSERT_EQ(result.exit_code, 0) << result.err;
        const RgbaImage in = talvoren::render::read_image(input_, 8192);
        const RgbaImage out = talvoren::render::read_image(output_, 8192);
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
        std::vector<std::string> arguments{input_, folder_ / format[0]};
        arguments.insert(arguments.end(), format.begin() + 1, format.end());
        const CommandResult result = run(arguments);
        ASSERT_EQ(result.exit_code, 0) << format[0] << ": " << result.err;
        const RgbaImage written = talvoren::render::read_image(folder_ / format[0], 8192);
        EXPECT_EQ(written.width, width) << format[0];
        EXPECT_EQ(written.height, height) << format[0];
    }
}

TEST_F(RenderCommand, ListsEveryParameterFromTheDescribe) {
    const CommandResult result = run({"--list-params"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.out.find("bloomImpact  double  default 60  range 0 to 100"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("bloomCorrectionEnabled  boolean  default true"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("bloomProfileSelector  string-choice"), std::string::npos)
        << result.out;
}

TEST_F(RenderCommand, RefusesBadRequestsWithOneLine) {
    std::ofstream(folder_ / "garbage.png") << "not an image";
    talvoren::render::write_image(folder_ / "skipped.exr",
                                  RgbaImage{200, 180, std::vector<float>(200 * 180 * 4, 0.5f)},
                                  std::nullopt);
    struct Case {
        std::vector<std::string> arguments;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {{folder_ / "missing.exr", output_}, "missing.exr"},
        {{folder_ / "garbage.png", output_}, "garbage.png"},
        {{input_, output_, "--set", "bloomBrilliance=3"}, "bloomBrilliance"},
        {{input_, output_, "--preset", "custom", "--set", "bloomImpact=150"}, "bloomImpact"},
        {{input_, output_, "--set", "bloomImpact=much"}, "bloomImpact"},
        {{input_, output_, "--preset", "no such preset"}, "no such preset"},
        {{input_, output_, "--preset", "Soft Glow", "--set", "bloomImpact=10"}, "hidden"},
        {{input_, output_, "--quality", "best"}, "best"},
        {{input_, folder_ / "no-folder/out.exr"}, "no-folder/out.exr"},
        {{input_, output_, "--max-size", "100"}, "100"},
        {{input_}, "output"},
        {{folder_ / "skipped.exr", output_}, "200 x 180"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        expect_one_line_failure(c.arguments, c.reason);
    }
}

TEST_F(RenderCommand, ThePluginsOwnErrorEndsTheCommand) {
    // A device with too little memory for the frame: the plug-in reports the memory error.
    talvoren::testing::ScopedEnv small_device("CUDACPU_DEVICE_MEMORY_MB", "2");
    expect_one_line_failure({input_, output_}, "the plug-in failed to render");
    EXPECT_FALSE(std::filesystem::exists(output_));
}

}  // namespace
