/*
 * Runs two small probe kernels through the Kernel base class to pin down how it binds arguments,
 * sizes the grid and calls its virtual methods. Textures held by the base take the first argument
 * indices, and setup() or setup_callback adds the kernel's own arguments after them. The grid
 * follows from a texture if there is one, otherwise from get_encoder_size(). Many tests read the
 * recorded launches, so they clear the record before process() and look at it afterwards.
 */
#include "kernels/core/kernel.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "cudacpu/testing.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

// Handed to each kernel as its library, where the kernel_probe_ functions are looked up.
const std::string probe_module = KERNEL_PROBE_MODULE;

class KernelTest : public test::KernelTest {
  protected:
    const void* stream = test::stream();
};

// The same checks on both paths.
class KernelPathTest : public test::PathTest<> {
  protected:
    const void* stream = test::stream();
};

// 40 x 3 pixels on the default 16 x 16 blocks: 3 x 1 blocks.
constexpr int width = 40;
constexpr int height = 3;

TEST_F(KernelTest, LoneTextureIsArgumentZeroAndSizesTheGrid) {
    // The same texture goes once into the source slot and once into the destination slot; either
    // way it must become argument 0, leaving index 1 for the fill value.
    for (const bool as_source : {true, false}) {
        const Texture texture = test::blank(width, height);
        Kernel fill(stream, "kernel_probe_fill", as_source ? texture : nullptr,
                    as_source ? nullptr : texture, false, probe_module);
        fill.setup_callback = [](CommandEncoder& encoder) {
            encoder.set(3.0f, 1);
            // Ignored: the grid comes from the texture.
            return CommandEncoder::Size{1000, 1000, 1};
        };
        // Drops launches recorded earlier, in particular those of the loop's first round, so that
        // exactly one is left to check.
        cudacpu::testing::clear_launches();
        fill.process();
        EXPECT_TRUE(test::images_match(test::Image(width, height, {3.0f, 3.0f, 3.0f, 3.0f}),
                                       test::download(texture), test::bit_exact));
        const auto launches = cudacpu::testing::launches();
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(launches[0].grid.x, 3u);  // 40 / 16, rounded up
        EXPECT_EQ(launches[0].grid.y, 1u);
        EXPECT_EQ(launches[0].argument<float>(1), 3.0f);
    }
}

TEST_P(KernelPathTest, SourceThenDestinationThenOwnArguments) {
    const test::Image image = test::ramp(width, height);
    const Texture source = test::upload(image);
    const Texture destination = test::blank(width, height);

    class GainKernel : public Kernel {
      public:
        GainKernel(const void* queue, const Texture& source, const Texture& destination,
                   const std::string& library)
            : Kernel(queue, "kernel_probe_gain", source, destination, false, library) {}
        // Two textures occupy indices 0 and 1, so the first free one is 2; with a lone texture it
        // would be 1.
        void setup(CommandEncoder& encoder) override { encoder.set(-2.0f, 2); }
    };
    GainKernel gain(stream, source, destination, probe_module);
    gain.process();
    test::Image expected = image;
    for (test::Rgba& p : expected.pixels) {
        p = {p.r * -2.0f, p.g * -2.0f, p.b * -2.0f, p.a * -2.0f};
    }
    EXPECT_TRUE(test::images_match(expected, test::download(destination), test::bit_exact));
    // at(0) throws if the kernel was not launched, so a missing launch fails the test instead of
    // reading past the end.
    EXPECT_EQ(test::launches_of("kernel_probe_gain").at(0).argument<float>(2), -2.0f);
}

INSTANTIATE_TEST_SUITE_P(Paths, KernelPathTest, test::both_paths, test::path_test_name);

TEST_F(KernelTest, WithoutTexturesTheSizeMustComeFromTheSubclass) {
    Kernel fill(stream, "kernel_probe_fill", nullptr, nullptr, false, probe_module);
    cudacpu::testing::clear_launches();
    try {
        fill.process();
        // Reached only if process() returns normally; the exception must also be a
        // std::runtime_error for the handler to take it.
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(),
                     "get_encoder_size must be defined for kernel: kernel_probe_fill");
    }
    // The size has to be asked for before the launch, so a failure leaves nothing recorded.
    EXPECT_TRUE(cudacpu::testing::launches().empty());
}

TEST_F(KernelTest, SubclassSizeDrivesTheGridWithoutTextures) {
    const Texture target = test::blank(width, height);
    // Binds its texture itself: the base has none, so index 0 is free and the subclass must fill
    // it. The base therefore doesn't know the 40 x 3 size either, and the grid follows
    // get_encoder_size(): 64 / 16 = 4 by 32 / 16 = 2, where the texture would have given 3 x 1.
    class SizedFill : public Kernel {
      public:
        SizedFill(const void* queue, Texture target, const std::string& library)
            : Kernel(queue, "kernel_probe_fill", nullptr, nullptr, false, library),
              target_(std::move(target)) {}
        void setup(CommandEncoder& encoder) override {
            encoder.set(target_, 0);
            encoder.set(1.0f, 1);
        }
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
    // Keeps the destination for itself and doesn't pass it to the base, which shows whether
    // process(source, destination) calls the virtual setter or writes the base's field directly.
    class Redirecting : public Kernel {
      public:
        Redirecting(const void* queue, const std::string& library)
            : Kernel(queue, "kernel_probe_fill", nullptr, nullptr, false, library) {}
        void set_destination(const Texture& destination) override { kept = destination; }
        // Index 1 is right only because the destination never reaches the base; with both textures
        // bound, 1 would be the destination's.
        void setup(CommandEncoder& encoder) override { encoder.set(5.0f, 1); }
        Texture kept;
    };
    const Texture source = test::blank(width, height);
    // The size differs from the source's, so the two textures can't be mistaken for each other.
    const Texture destination = test::blank(8, 8);
    Redirecting kernel(stream, probe_module);
    kernel.process(source, destination);
    EXPECT_EQ(kernel.kept, destination);
    EXPECT_EQ(kernel.get_destination(), nullptr);
    // The base still has the source alone, so that is what was filled.
    EXPECT_TRUE(test::images_match(test::Image(width, height, {5.0f, 5.0f, 5.0f, 5.0f}),
                                   test::download(source), test::bit_exact));
}

TEST_F(KernelTest, MaskIsEmptyUntilSet) {
    Kernel fill(stream, "kernel_probe_fill", nullptr, nullptr, false, probe_module);
    EXPECT_EQ(fill.get_mask(), nullptr);
    const Texture mask = test::blank(1, 1);
    fill.set_mask(mask);
    EXPECT_EQ(fill.get_mask(), mask);
}

}  // namespace
}  // namespace talvoren
