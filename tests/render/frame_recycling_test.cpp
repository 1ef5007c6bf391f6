/*
 * Hands render_frame a used output frame and checks what becomes of it. Used frames are filled
 * with a marker value, so leftover pixels can be told from rendered ones and from the zeros of a
 * fresh frame. A frame that fits is reused in its own storage, one that does not is replaced, and
 * where the plug-in writes nothing the old pixels stay.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "tests/render/render_fixture.h"

namespace talvoren::test {
namespace {

using ofxhost::FrameOptions;
using ofxhost::FrameResult;
using ofxhost::ImageMemory;
using ofxhost::RgbaFrame;

constexpr float old_pixel = -7.0f;
constexpr ImageMemory memories[] = {ImageMemory::host, ImageMemory::cuda_stream};

FrameOptions in(ImageMemory memory) {
    FrameOptions options;
    options.memory = memory;
    return options;
}

class FrameRecycling : public ::testing::Test {
  protected:
    // The recycled frame is given up by the caller. It has a name here, so it must be moved again
    // to reach render_frame as an rvalue.
    FrameResult render(const RgbaFrame& source, ImageMemory memory, RgbaFrame&& recycled) {
        FrameResult result =
            ofxhost::render_frame(*instance, source, in(memory), std::move(recycled));
        EXPECT_FALSE(result.failed()) << result.error_text();
        return result;
    }

    // Members are destroyed in reverse order, so the instance goes before the session that created
    // it.
    RenderSession session{BUNDLE_DIR};
    std::unique_ptr<ofxhost::Instance> instance = session.create_instance();
    RgbaFrame source = night_frame(40, 30);
};

TEST_F(FrameRecycling, AFrameOfTheSourceSizeIsRenderedIntoInPlace) {
    for (ImageMemory memory : memories) {
        const FrameResult fresh = ofxhost::render_frame(*instance, source, in(memory));
        RgbaFrame recycled(source.width, source.height, old_pixel);
        // Taken before the move. Moving a vector keeps its buffer, so the same address on the
        // result means the frame was rendered into without a new allocation.
        const float* const storage = recycled.pixels.data();
        const FrameResult result = render(source, memory, std::move(recycled));
        EXPECT_EQ(result.output.pixels.data(), storage);
        // No difference from the fresh render also means that no marker pixel survived.
        EXPECT_EQ(max_difference(result.output, fresh.output), 0.0f);
    }
}

TEST_F(FrameRecycling, AFrameOfAnotherSizeIsReplacedByAFreshOne) {
    const FrameResult fresh = ofxhost::render_frame(*instance, source);
    RgbaFrame short_pixels(source.width, source.height, old_pixel);
    // Width and height still match, but 4799 floats remain of 40 x 30 x 4 = 4800. The size fields
    // alone would not reveal this frame as unfit. The turned frame below is the reverse case: the
    // right number of floats with the wrong width and height.
    short_pixels.pixels.pop_back();
    const std::pair<const char*, RgbaFrame> cases[] = {
        {"empty", RgbaFrame()},
        {"turned", RgbaFrame(source.height, source.width, old_pixel)},
        {"one row more", RgbaFrame(source.width, source.height + 1, old_pixel)},
        {"pixels short of the size", short_pixels},
    };
    for (const auto& [what, frame] : cases) {
        for (ImageMemory memory : memories) {
            // A copy is handed over, so the case stays intact for the next kind of memory.
            const FrameResult result = render(source, memory, RgbaFrame(frame));
            EXPECT_EQ(max_difference(result.output, fresh.output), 0.0f) << what;
        }
    }
}

TEST_F(FrameRecycling, ARecycledFrameKeepsItsPixelsWhereThePluginWritesNothing) {
    // The plug-in leaves frames of this size unprocessed.
    const RgbaFrame unprocessed = night_frame(200, 180);
    for (ImageMemory memory : memories) {
        const FrameResult fresh = ofxhost::render_frame(*instance, unprocessed, in(memory));
        EXPECT_TRUE(std::all_of(fresh.output.pixels.begin(), fresh.output.pixels.end(),
                                [](float value) { return value == 0.0f; }));
        // The marker differs from the zeros of a fresh frame, so finding it everywhere shows that
        // the old frame was neither cleared nor replaced.
        const FrameResult kept = render(
            unprocessed, memory, RgbaFrame(unprocessed.width, unprocessed.height, old_pixel));
        EXPECT_TRUE(std::all_of(kept.output.pixels.begin(), kept.output.pixels.end(),
                                [](float value) { return value == old_pixel; }));
    }
}

}  // namespace
}  // namespace talvoren::test
