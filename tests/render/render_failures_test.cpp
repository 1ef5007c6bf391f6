/*
 * Provokes renders that are skipped, refused or broken off, and checks the status, the posted
 * messages and the output buffer after each. A test first calls use_frame, which lends the
 * instance pointers into the fixture's own buffers, then spoils a clip, an image or the simulated
 * GPU and calls render. The output starts at a marker value, so any write can be seen. The last
 * test goes through render_frame instead, which brings its own output frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cudacpu/testing.h"
#include "ofxhost/clip_image.h"
#include "ofxhost/frame_render.h"
#include "ofxhost/lent_images.h"
#include "ofxhost/param_edits.h"
#include "ofxsupport/ofx_image_names.h"
#include "ofxsupport/ofx_names.h"
#include "tests/render/render_fixture.h"

namespace talvoren::test {
namespace {

using ofxhost::ClipImage;
using ofxhost::Message;
using ofxhost::RgbaFrame;

constexpr float untouched = -7.0f;

// One instance, a source frame and an output buffer that starts at a value no render writes,
// with room after the frame to catch writes past it.
class RenderFailures : public ::testing::Test {
  protected:
    // Must run before render and again after a test has altered the images, as it puts both back
    // in order. The images hold raw pointers into source and output, so neither vector may be
    // resized until the next call. The spare floats lie after the last row of the frame.
    void use_frame(int width, int height, std::size_t spare_floats = 64) {
        source = night_frame(width, height);
        output.assign(source.pixels.size() + spare_floats, untouched);
        instance->set_clip_image("Source",
                                 ofxhost::rgba_float_image(source.pixels.data(), width, height));
        instance->set_clip_image("Output", ofxhost::rgba_float_image(output.data(), width, height));
    }

    // The messages the render posted; its status must be `status`: kOfxStatFailed for a frame
    // it failed, so that a host trusting the status does not show the frame as rendered.
    std::vector<Message> render(const OfxRectI& window, OfxStatus status) {
        // The instance keeps the messages of earlier renders, so the count beforehand marks where
        // this render's messages begin.
        const std::size_t before = instance->messages().size();
        ofxhost::RenderArgs args;
        args.window = window;
        EXPECT_EQ(instance->render(args), status);
        // Images the plug-in fetched must have been handed back by the end of the render, on the
        // failing paths too.
        EXPECT_EQ(ofxhost::lent_image_count(instance->clip("Source")), 0u);
        EXPECT_EQ(ofxhost::lent_image_count(instance->clip("Output")), 0u);
        // Kept in a local so that both iterators below belong to the same vector.
        const std::vector<Message> all = instance->messages();
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }
    std::vector<Message> render(OfxStatus status) {
        return render({0, 0, source.width, source.height}, status);
    }

    // Covers the spare floats as well as the frame. Comparing exactly is right here because the
    // marker was stored as this same float.
    bool output_untouched() const {
        for (float value : output) {
            if (value != untouched) {
                return false;
            }
        }
        return true;
    }
    // The spare floats after the frame still hold their start value.
    bool nothing_written_past(std::size_t frame_floats) const {
        for (std::size_t i = frame_floats; i < output.size(); ++i) {
            if (output[i] != untouched) {
                return false;
            }
        }
        return true;
    }

    // The count is asserted first, since reading messages[0] of an empty vector would be
    // undefined. A failed assertion leaves this helper and not the calling test.
    static void expect_one_error(const std::vector<Message>& messages, const std::string& text) {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].type, kOfxMessageError);
        EXPECT_EQ(messages[0].id, messages[0].text);
        EXPECT_EQ(messages[0].text, text);
    }
    // For failures where the wording is not pinned down, just that there is some.
    static void expect_one_error(const std::vector<Message>& messages) {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].type, kOfxMessageError);
        EXPECT_FALSE(messages[0].text.empty());
    }

    RenderSession session{BUNDLE_DIR};
    std::unique_ptr<ofxhost::Instance> instance = session.create_instance();
    RgbaFrame source;
    std::vector<float> output;
};

// The skip hangs on the exact pair of width and height. One row more than 200 x 180, the same size
// turned, and one row less than 550 x 500 are all processed.
TEST_F(RenderFailures, TwoWindowSizesAreNotProcessedTheirNeighboursAre) {
    struct Case {
        int width;
        int height;
        bool processed;
    };
    const Case cases[] = {
        {200, 180, false}, {550, 500, false}, {200, 181, true}, {180, 200, true}, {550, 499, true}};
    for (const Case& c : cases) {
        use_frame(c.width, c.height);
        // A window skipped on purpose is no failure.
        const std::vector<Message> messages = render(kOfxStatOK);
        EXPECT_TRUE(messages.empty()) << c.width << "x" << c.height;
        // Works in both directions: a skipped size must leave the buffer alone, and a processed
        // one must change it.
        EXPECT_EQ(output_untouched(), !c.processed) << c.width << "x" << c.height;
        EXPECT_TRUE(nothing_written_past(source.pixels.size()));
    }
}

TEST_F(RenderFailures, AnOutputClipThatIsNotFloatRgbaIsRefused) {
    const std::pair<const char*, const char*> formats[] = {
        {kOfxBitDepthByte, kOfxImageComponentRGBA},
        {kOfxBitDepthShort, kOfxImageComponentRGBA},
        {kOfxBitDepthFloat, kOfxImageComponentRGB},
    };
    for (const auto& [depth, components] : formats) {
        ofxhost::Clip& clip = instance->clip("Output");
        // The format is changed on the clip's properties, while use_frame goes on supplying a
        // float RGBA image.
        clip.properties.set_string(kOfxImageEffectPropPixelDepth, depth);
        clip.properties.set_string(kOfxImageEffectPropComponents, components);
        use_frame(24, 16);
        expect_one_error(render(kOfxStatFailed), "kOfxStatErrUnsupported");
        EXPECT_TRUE(output_untouched()) << depth << " " << components;
    }
}

// Here the source clip is changed and the output clip is left as it was, so the two disagree.
// Unlike an unsupported output format, this ends with kOfxStatOK and no message.
TEST_F(RenderFailures, ClipsOfDifferentDepthOrComponentsProcessNothing) {
    const std::pair<const char*, const char*> formats[] = {
        {kOfxBitDepthHalf, kOfxImageComponentRGBA},
        {kOfxBitDepthFloat, kOfxImageComponentRGB},
    };
    for (const auto& [depth, components] : formats) {
        ofxhost::Clip& clip = instance->clip("Source");
        clip.properties.set_string(kOfxImageEffectPropPixelDepth, depth);
        clip.properties.set_string(kOfxImageEffectPropComponents, components);
        use_frame(24, 16);
        // Only logged: the host sees a render that did nothing.
        EXPECT_TRUE(render(kOfxStatOK).empty());
        EXPECT_TRUE(output_untouched()) << depth << " " << components;
    }
}

TEST_F(RenderFailures, MissingImagesFailWithAMessageAndWriteNothing) {
    for (const char* clip : {"Source", "Output"}) {
        // Restores both images, so in the second round the output is the one missing and the
        // source is there again.
        use_frame(24, 16);
        instance->clear_clip_image(clip);
        expect_one_error(render(kOfxStatFailed));
        EXPECT_TRUE(output_untouched()) << clip;
    }
}

TEST_F(RenderFailures, ImagesThatDoNotFitTheTransferFailWithAMessageAndWriteNothing) {
    struct Case {
        const char* what;
        const char* clip;
        // Takes the valid image by value and returns it altered. The lambdas below capture
        // nothing, so they convert to this plain function pointer.
        ClipImage (*change)(ClipImage);
    };
    const Case cases[] = {
        {"padded output rows", "Output",
         [](ClipImage image) {
             // Sixteen bytes are one RGBA float pixel, so a row of 24 pixels grows from 384 to 400
             // bytes. The 16 rows then span 1600 floats, which is what the buffer holds: 1536 for
             // the frame and 64 spare.
             image.row_bytes += 16;
             return image;
         }},
        {"padded source rows", "Source",
         [](ClipImage image) {
             image.row_bytes += 16;
             return image;
         }},
        {"smaller output", "Output",
         [](ClipImage image) {
             image.bounds.y2 -= 1;
             return image;
         }},
        {"larger output", "Output",
         [](ClipImage image) {
             image.bounds.x2 += 1;
             // The row length grows along with the width, so the rows stay unpadded and the size
             // is what no longer fits. At 25 x 16 the image takes up the 64 spare floats exactly.
             image.row_bytes += 16;
             return image;
         }},
        {"bounds the wrong way round", "Output",
         [](ClipImage image) {
             // With its x bounds exchanged, the image has a width of -24.
             std::swap(image.bounds.x1, image.bounds.x2);
             return image;
         }},
        {"half-float output image", "Output",
         [](ClipImage image) {
             // Changes the label alone; the buffer behind it still holds 32-bit floats.
             image.depth = kOfxBitDepthHalf;
             return image;
         }},
        {"RGB source image", "Source",
         [](ClipImage image) {
             image.components = kOfxImageComponentRGB;
             return image;
         }},
    };
    for (const Case& c : cases) {
        use_frame(24, 16);
        ofxhost::Clip& clip = instance->clip(c.clip);
        // use_frame has just set a valid image, so there is one to dereference and the changes of
        // earlier cases do not add up.
        clip.image = c.change(*clip.image);
        expect_one_error(render(kOfxStatFailed));
        EXPECT_TRUE(output_untouched()) << c.what;
    }
}

TEST_F(RenderFailures, GpuMemoryRunningOutFailsEveryFrameAndWarnsOnceInTheWindow) {
    use_frame(64, 48);
    // The frame's floats alone take 64 * 48 * 16 = 49152 bytes, far above this budget.
    cudacpu::testing::set_memory_budget(4096);
    const std::vector<Message> first = render(kOfxStatFailed);
    const std::vector<Message> second = render(kOfxStatFailed);
    // Lifts the budget before the first assertion, so a test that stops early does not leave it in
    // force for the tests that follow.
    cudacpu::testing::reset();

    // The first failure warns with the advice and fails the frame; the next one, within six
    // seconds, fails it without the warning.
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].type, kOfxMessageWarning);
    EXPECT_EQ(first[0].id, first[0].text);
    EXPECT_FALSE(first[0].text.empty());
    EXPECT_EQ(first[1].type, kOfxMessageError);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].type, kOfxMessageError);
    EXPECT_TRUE(output_untouched());

    // Memory back: the next frame renders afresh.
    EXPECT_TRUE(render(kOfxStatOK).empty());
    // A changed buffer shows that the frame was really rendered, which a status of kOfxStatOK
    // alone does not: skipped frames return it too.
    EXPECT_FALSE(output_untouched());
}

TEST_F(RenderFailures, APipelineFailureIsReportedAndTheSourcePassesThrough) {
    // Full-float device images upload without a kernel, so the first launch is the pipeline's.
    ASSERT_EQ(ofxhost::user_edit(session.plugin(), instance->effect(), "precisionComputation",
                                 std::string("normal")),
              kOfxStatOK);
    const RgbaFrame frame = night_frame(32, 24);
    ofxhost::FrameOptions options;
    options.memory = ofxhost::ImageMemory::cuda;
    // Set right before the render, after the precision edit, so that the render's first kernel
    // launch is the call that fails.
    cudacpu::testing::fail_next(cudacpu::testing::Call::launch_kernel);
    const ofxhost::FrameResult failed = ofxhost::render_frame(*instance, frame, options);
    cudacpu::testing::reset();
    expect_one_error(failed.messages);
    // The output equals the source in every value, so a failed frame shows the unprocessed picture
    // and not a blank or half-finished one.
    EXPECT_EQ(max_difference(failed.output, frame), 0.0f);

    // The same instance must recover: the failure does not stick, and the difference from the
    // source shows that processing took place again.
    const ofxhost::FrameResult next = ofxhost::render_frame(*instance, frame, options);
    EXPECT_FALSE(next.failed()) << next.error_text();
    EXPECT_GT(max_difference(next.output, frame), 0.0f);
}

}  // namespace
}  // namespace talvoren::test
