/*
 * Checks how Filter runs a list of kernels: which steps launch, which texture each one reads and
 * writes, and when intermediate textures are made. FilterTest supplies a ramp as source and an
 * empty destination, and chain() builds a Filter between them. StepKernel records its textures and
 * the live storage on each run, so a test that keeps a pointer to a step can inspect the route
 * afterwards. Results are compared with map_rgb(), which repeats the same arithmetic on the host.
 */
#include "processor/filter.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "cudacpu/testing.h"
#include "kernels/core/kernel.h"
#include "tests/processor/chain_fixture.h"

namespace talvoren {
namespace {

using test::launched;
using test::make_texture;
using test::map_rgb;
using test::Pixels;
using test::read;

constexpr std::uint64_t kWidth = 20;
constexpr std::uint64_t kHeight = 12;
const char* const kOffset = "kernel_chain_test_offset";
const char* const kScale = "kernel_chain_test_scale";
const char* const kPass = "kernel_talvoren_pass";

// Device memory and arrays alive now: textures made and released show here.
std::size_t live_storage() {
    // Both kinds are added up, so the count rises whichever one backs a texture.
    const cudacpu::testing::LiveObjects live = cudacpu::testing::live_objects();
    return live.allocations + live.arrays;
}

// A test kernel with one float argument that remembers the textures each run was given and how
// much storage was alive then.
class StepKernel : public Kernel {
  public:
    StepKernel(const std::string& name, float value)
        : Kernel(test::chain_queue(), name, nullptr, nullptr, false, CHAIN_TEST_MODULE),
          value_(value) {}

    void process(const Texture& source, const Texture& destination) override {
        // Recorded before the base class runs the kernel, so the storage count shows what the
        // filter had already made when it reached this step.
        sources.push_back(source);
        destinations.push_back(destination);
        storage.push_back(live_storage());
        Kernel::process(source, destination);
    }
    // Both test kernels take their float at argument index 2, which lets one class serve for
    // offset and scale.
    void setup(CommandEncoder& encoder) override { encoder.set(value_, 2); }

    std::vector<Texture> sources;
    std::vector<Texture> destinations;
    std::vector<std::size_t> storage;

  private:
    float value_;
};

class FilterTest : public test::ChainTest {
  protected:
    void SetUp() override {
        test::ChainTest::SetUp();
        pixels = test::ramp(kWidth, kHeight);
        source = make_texture(kWidth, kHeight, pixels);
        destination = make_texture(kWidth, kHeight);
    }

    std::shared_ptr<Filter> chain() const {
        // Each call returns a new, empty filter on the fixture's textures; process() without
        // arguments uses these two.
        return std::make_shared<Filter>(test::chain_queue(), source, destination, false,
                                        CHAIN_TEST_MODULE);
    }
    static std::shared_ptr<StepKernel> offset(float value) {
        return std::make_shared<StepKernel>(kOffset, value);
    }
    static std::shared_ptr<StepKernel> scale(float value) {
        return std::make_shared<StepKernel>(kScale, value);
    }

    Pixels pixels;
    Texture source;
    Texture destination;
};

TEST_F(FilterTest, EmptyChainCopiesTheSourceOnce) {
    chain()->process();
    // Even with nothing to run, the destination must be filled, which takes exactly one pass
    // kernel.
    EXPECT_EQ(launched(), std::vector<std::string>{kPass});
    EXPECT_EQ(read(destination), pixels);
}

TEST_F(FilterTest, EmptyChainOnOneTextureDoesNothing) {
    // Source and destination are the same texture, so the result is already in place and not even
    // the copy is launched.
    Filter filter(test::chain_queue(), source, source, false, CHAIN_TEST_MODULE);
    filter.process();
    EXPECT_TRUE(launched().empty());
    EXPECT_EQ(read(source), pixels);
}

TEST_F(FilterTest, AllStepsDisabledCopiesWithOnePass) {
    for (bool emplace : {false, true}) {
        cudacpu::testing::clear_launches();
        auto filter = chain();
        filter->add(offset(1.0f), false, false);
        filter->add(scale(2.0f), false, false);
        // Both modes must give the same outcome here: no step touches the destination, so one pass
        // has to bring the source over.
        filter->process(source, destination, emplace);
        EXPECT_EQ(launched(), std::vector<std::string>{kPass}) << "emplace " << emplace;
        EXPECT_EQ(read(destination), pixels) << "emplace " << emplace;
    }
}

TEST_F(FilterTest, EnabledStepsRunInOrderAndTheLastWritesTheDestination) {
    auto filter = chain();
    auto last = scale(2.0f);
    filter->add(offset(1.0f), true, false);
    filter->add(last, true, false);
    filter->process();
    EXPECT_EQ(launched(), (std::vector<std::string>{kOffset, kScale}));
    // The order shows in the values: a red of -0.5 becomes (-0.5 + 1) * 2 = 1, whereas scaling
    // first would give 0.
    EXPECT_EQ(read(destination), map_rgb(pixels, [](float v) { return (v + 1.0f) * 2.0f; }));
    EXPECT_EQ(last->destinations.at(0), destination);
}

TEST_F(FilterTest, DisabledMiddleStepEndsWithACopy) {
    auto filter = chain();
    auto last = offset(0.5f);
    filter->add(offset(1.0f), true, false);
    filter->add(scale(2.0f), false, false);
    filter->add(last, true, false);
    filter->process();
    // The skipped scale is neither launched nor replaced by a copy. The last offset writes an
    // intermediate instead of the destination, so a closing pass carries the result over.
    EXPECT_EQ(launched(), (std::vector<std::string>{kOffset, kOffset, kPass}));
    // The additions are written in step order rather than folded into 1.5, because the comparison
    // is exact and float rounding depends on the order.
    EXPECT_EQ(read(destination), map_rgb(pixels, [](float v) { return v + 1.0f + 0.5f; }));
    EXPECT_NE(last->destinations.at(0), destination);
}

TEST_F(FilterTest, StepsAlternateBetweenTwoIntermediatesMadeOnce) {
    auto filter = chain();
    // One kernel object is listed four times, so its vectors hold the whole route in run order.
    auto step = offset(0.25f);
    for (int i = 0; i < 4; ++i) {
        filter->add(step, true, false);
    }
    const std::size_t before = live_storage();
    filter->process();

    ASSERT_EQ(step->destinations.size(), 4u);
    // References into the step's vector; they stay valid because the filter does not run again in
    // this test.
    const Texture& ping = step->destinations[0];
    const Texture& pong = step->destinations[1];
    EXPECT_NE(ping, pong);
    // The route is source, ping, pong, ping, destination: the third step may overwrite ping
    // because the second has already read it.
    EXPECT_EQ(step->destinations[2], ping);
    EXPECT_EQ(step->destinations[3], destination);
    EXPECT_EQ(step->sources[0], source);
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(step->sources[i], step->destinations[i - 1]) << "step " << i;
    }
    EXPECT_EQ(ping->get_desc().label, "Filter[talvoren::Filter] ping texture");
    EXPECT_EQ(pong->get_desc().label, "Filter[talvoren::Filter] pong texture");
    EXPECT_EQ(ping->get_desc().mem_flags, 8u);
    // Ping before the first step, pong before the second, nothing more for the later ones.
    EXPECT_EQ(step->storage,
              (std::vector<std::size_t>{before + 1, before + 2, before + 2, before + 2}));
    EXPECT_EQ(read(destination),
              map_rgb(pixels, [](float v) { return v + 0.25f + 0.25f + 0.25f + 0.25f; }));
}

TEST_F(FilterTest, NothingOutlivesTheChainAndItsKernels) {
    // The fixture's two textures are alive already and belong to the baseline.
    const std::size_t before = live_storage();
    {
        auto filter = chain();
        filter->add(offset(1.0f), true, false);
        filter->add(scale(2.0f), false, false);
        filter->add(offset(1.0f), true, false);
        filter->process();
    }
    // Counted after the block, when the filter and its steps are both gone: StepKernel keeps the
    // textures it was given, so counting while a step lives could include intermediates.
    EXPECT_EQ(live_storage(), before);
}

TEST_F(FilterTest, EmplaceWritesTheDestinationInPlaceWithoutACopy) {
    auto filter = chain();
    auto step = offset(1.0f);
    filter->add(step, true, false);
    filter->add(scale(2.0f), false, false);
    filter->add(step, true, false);
    filter->process(source, destination, true);
    EXPECT_EQ(launched(), (std::vector<std::string>{kOffset, kOffset}));
    // With emplace set, both enabled steps write straight to the destination, so the disabled one
    // between them causes no closing pass, unlike in DisabledMiddleStepEndsWithACopy.
    EXPECT_EQ(step->destinations, (std::vector<Texture>{destination, destination}));
    EXPECT_EQ(read(destination), map_rgb(pixels, [](float v) { return v + 1.0f + 1.0f; }));
}

TEST_F(FilterTest, NestedFilterRunsBetweenTheOuterSteps) {
    auto inner =
        std::make_shared<Filter>(test::chain_queue(), nullptr, nullptr, false, CHAIN_TEST_MODULE);
    // The inner filter has no textures of its own; it gets them from the outer chain when its turn
    // comes.
    inner->add(scale(2.0f), true, false);
    inner->add(offset(0.25f), true, false);
    auto filter = chain();
    filter->add(offset(1.0f), true, false);
    filter->add(inner, true, false);
    filter->process();
    // No pass kernel appears, so the inner filter's last step writes the outer destination
    // directly. A red of -0.5 becomes 0.5, then 1, then 1.25.
    EXPECT_EQ(launched(), (std::vector<std::string>{kOffset, kScale, kOffset}));
    EXPECT_EQ(read(destination),
              map_rgb(pixels, [](float v) { return (v + 1.0f) * 2.0f + 0.25f; }));
}

TEST_F(FilterTest, SmallerSourceInEmplaceModeStillReachesTheDestination) {
    // Half-size source: the steps run at its size and the result is scaled into the destination.
    const Pixels grey = map_rgb(test::ramp(kWidth / 2, kHeight / 2), [](float) { return 0.5f; });
    // The colour is constant, so scaling cannot change it and each pixel has a known result: 0.5 +
    // 1 = 1.5, with alpha still 1.
    auto small = make_texture(kWidth / 2, kHeight / 2, grey);
    auto filter = chain();
    filter->add(offset(1.0f), true, false);
    filter->process(small, destination, true);
    EXPECT_EQ(launched(), (std::vector<std::string>{kOffset, kPass}));
    const Pixels result = read(destination);
    for (std::size_t i = 0; i < result.size(); ++i) {
        // Every fourth element is alpha. The small tolerance leaves room for rounding when the
        // result is resampled.
        EXPECT_NEAR(result[i], i % 4 == 3 ? 1.0f : 1.5f, 1e-6f) << "element " << i;
    }
}

TEST_F(FilterTest, NoDestinationFailsBeforeAnyWork) {
    // Covers the empty chain, which would only copy, and a chain with a step; both must throw
    // before a kernel is launched.
    for (bool with_step : {false, true}) {
        Filter filter(test::chain_queue(), source, nullptr, false, CHAIN_TEST_MODULE);
        if (with_step) {
            filter.add(offset(1.0f), true, false);
        }
        EXPECT_THROW(filter.process(), std::runtime_error) << "with step " << with_step;
    }
    EXPECT_TRUE(launched().empty());
}

TEST_F(FilterTest, NoSourceDoesNothing) {
    auto filter = chain();
    filter->add(offset(1.0f), true, false);
    // Replaces the source given by chain() while the destination stays set. A missing source ends
    // quietly, whereas a missing destination throws.
    filter->set_source(nullptr);
    filter->process();
    EXPECT_TRUE(launched().empty());
}

TEST_F(FilterTest, SetEnabledFindsOnlyListedSteps) {
    auto filter = chain();
    auto step = offset(1.0f);
    filter->add(std::make_shared<Filter>(test::chain_queue(), nullptr, nullptr, false, ""), true,
                false);
    filter->add(step, true, false);
    // Two steps are listed, so 0 and 1 are the valid indices; -1 and 2 lie just outside them.
    EXPECT_FALSE(filter->set_enabled(-1, false));
    EXPECT_FALSE(filter->set_enabled(2, false));
    // A kernel with the same name and value but a different object is not found: the lookup goes
    // by identity.
    EXPECT_FALSE(filter->set_enabled(offset(1.0f), false));
    // A nested filter's step holds no kernel; an empty kernel must not find it.
    EXPECT_FALSE(filter->set_enabled(std::shared_ptr<Kernel>(), false));
    // The return value tells whether a step was found, not its new state, so switching one off
    // also yields true.
    EXPECT_TRUE(filter->set_enabled(step, false));
    EXPECT_TRUE(filter->set_enabled(1, true));
}

}  // namespace
}  // namespace talvoren
