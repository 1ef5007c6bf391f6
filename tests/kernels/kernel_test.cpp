#include "kernels/kernel.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "cudacpu/testing.h"
#include "tests/gpu/gpu_test_support.h"
#include "tests/kernels/kernel_test_support.h"

namespace talvoren {
namespace {

const std::string probe_module = KERNEL_PROBE_MODULE;

class KernelTest : public testing::Test {
  protected:
    void SetUp() override {
        cudacpu::testing::reset();
        test::use_test_devices();
        cudacpu::testing::record_launches(true);
        stream = test::test_stream();
    }

    const void* stream = nullptr;
};

// 40 x 3 pixels on the default 16 x 16 blocks: 3 x 1 blocks.
constexpr std::uint64_t width = 40;
constexpr std::uint64_t height = 3;

TEST_F(KernelTest, LoneTextureIsArgumentZeroAndSizesTheGrid) {
    // Whether it is given as source or as destination, a lone texture takes argument 0, which
    // leaves 1 for the fill value.
    for (const bool as_source : {true, false}) {
        const Texture texture = test::make_texture(stream, width, height);
        Kernel fill(stream, "kernel_probe_fill", as_source ? texture : nullptr,
                    as_source ? nullptr : texture, false, probe_module);
        fill.setup_callback = [](CommandEncoder& encoder) {
            encoder.set(3.0f, 1);
            // Ignored: the grid comes from the texture.
            return CommandEncoder::Size{1000, 1000, 1};
        };
        // Without this the second pass would also count the launch of the first.
        cudacpu::testing::clear_launches();
        fill.process();
        EXPECT_EQ(test::texels_of(texture), std::vector<float>(width * height * 4, 3.0f));
        const auto launches = cudacpu::testing::launches();
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(launches[0].grid.x, 3u);  // 40 / 16, rounded up
        EXPECT_EQ(launches[0].grid.y, 1u);
    }
}

TEST_F(KernelTest, SourceThenDestinationThenOwnArguments) {
    const std::vector<float> pixels = test::ramp(width, height);
    const Texture source = test::make_texture(stream, width, height, pixels);
    const Texture destination = test::make_texture(stream, width, height);

    class GainKernel : public Kernel {
      public:
        GainKernel(const void* queue, const Texture& source, const Texture& destination,
                   const std::string& library)
            : Kernel(queue, "kernel_probe_gain", source, destination, false, library) {}
        // The two textures occupy arguments 0 and 1, so a subclass's own start at 2. The negative
        // factor tells the result apart from a plain copy.
        void setup(CommandEncoder& encoder) override { encoder.set(-2.0f, 2); }
    };
    GainKernel gain(stream, source, destination, probe_module);
    gain.process();
    const std::vector<float> result = test::texels_of(destination);
    ASSERT_EQ(result.size(), pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        EXPECT_EQ(result[i], pixels[i] * -2.0f);
    }
}

TEST_F(KernelTest, WithoutTexturesTheSizeMustComeFromTheSubclass) {
    Kernel fill(stream, "kernel_probe_fill", nullptr, nullptr, false, probe_module);
    cudacpu::testing::clear_launches();
    // Caught by hand instead of with EXPECT_THROW because the message matters too: it names the
    // kernel that lacks a size. The launch list checked afterwards shows that the exception comes
    // before anything is launched.
    try {
        fill.process();
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(),
                     "get_encoder_size must be defined for kernel: kernel_probe_fill");
    }
    EXPECT_TRUE(cudacpu::testing::launches().empty());
}

TEST_F(KernelTest, SubclassSizeDrivesTheGridWithoutTextures) {
    const Texture target = test::make_texture(stream, width, height);
    class SizedFill : public Kernel {
      public:
        SizedFill(const void* queue, Texture target, const std::string& library)
            : Kernel(queue, "kernel_probe_fill", nullptr, nullptr, false, library),
              target_(std::move(target)) {}
        void setup(CommandEncoder& encoder) override {
            // The base was given no textures and binds none, so the target has to be set here, in
            // the slot a lone texture would have taken.
            encoder.set(target_, 0);
            encoder.set(1.0f, 1);
        }
        // 64 x 32 pixels on 16 x 16 blocks make the 4 x 2 expected below. The target's own 40 x 3
        // would make 3 x 1, so the grid can only stem from this size.
        CommandEncoder::Size get_encoder_size() const override { return {64, 32, 1}; }

      private:
        Texture target_;
    };
    SizedFill fill(stream, target, probe_module);
    cudacpu::testing::clear_launches();
    fill.process();
    const auto launches = cudacpu::testing::launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].grid.x, 4u);
    EXPECT_EQ(launches[0].grid.y, 2u);
}

TEST_F(KernelTest, ProcessWithTexturesGoesThroughTheOverrides) {
    class Redirecting : public Kernel {
      public:
        Redirecting(const void* queue, const std::string& library)
            : Kernel(queue, "kernel_probe_fill", nullptr, nullptr, false, library) {}
        // Does not pass the texture on to the base, whose destination therefore stays null. That
        // shows process(source, destination) assigns through the virtual setter and not straight
        // to the member.
        void set_destination(const Texture& destination) override { kept = destination; }
        // Argument 1 is right only because the base ends up with a single texture; with two, this
        // slot would belong to the destination.
        void setup(CommandEncoder& encoder) override { encoder.set(5.0f, 1); }
        Texture kept;
    };
    const Texture source = test::make_texture(stream, width, height);
    // Differs in size from the source, so a fill of the wrong texture could not match the texel
    // count expected below.
    const Texture destination = test::make_texture(stream, 8, 8);
    Redirecting kernel(stream, probe_module);
    kernel.process(source, destination);
    EXPECT_EQ(kernel.kept, destination);
    EXPECT_EQ(kernel.get_destination(), nullptr);
    // The base still has the source alone, so that is what was filled.
    EXPECT_EQ(test::texels_of(source), std::vector<float>(width * height * 4, 5.0f));
}

TEST_F(KernelTest, MaskIsEmptyUntilSet) {
    Kernel fill(stream, "kernel_probe_fill", nullptr, nullptr, false, probe_module);
    EXPECT_EQ(fill.get_mask(), nullptr);
    // A single texel is enough, as the kernel is never processed here and only the stored handle
    // is compared.
    const Texture mask = test::make_texture(stream, 1, 1);
    fill.set_mask(mask);
    EXPECT_EQ(fill.get_mask(), mask);
}

}  // namespace
}  // namespace talvoren
