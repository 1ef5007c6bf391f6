#include "kernels/overscan/overscan_kernel.h"

#include <cmath>
#include <vector>

#include "assets/gate_repository.h"
#include "kernels/overscan/overscan_assembler.h"
#include "kernels/overscan/overscan_overlay_kernel.h"
#include "kernels/overscan/viewport_overlay_kernel.h"
#include "kernels/overscan/white_mask.h"
#include "kernels/transform/transform_kernel.h"
#include "kernels/vignette/vignette_kernel.h"
#include "platform/fnv1a64.h"
#include "src/platforms/cuda/texture_records.h"

namespace talvoren {

namespace impl {

// A frame's gate, made before the frame is drawn: the texture the picture is placed into, the
// gate layer's frame and the mask in the input's geometry.
struct PreparedGate {
    Texture placed;
    Texture frame;
    Texture mask;
};

struct OverscanKernelImpl {
    OverscanKernel* owner = nullptr;
    State state;
    std::optional<OverscanRegion> region;
    std::optional<PreparedGate> prepared;
};

}  // namespace impl

namespace {

// A texture of `desc` with every texel clear, filled by one pass from a single texel so that
// nothing reads unwritten memory.
Texture cleared(const void* queue, const TextureDesc& desc) {
    const Texture texture = TextureHolder::Make(queue, desc);
    TextureDesc one = desc;
    one.width = 1;
    one.height = 1;
    const unsigned char zeros[16] = {};
    PassKernel(queue, one.make(queue, zeros), texture, false, "").process();
    return texture;
}

// Turns `source` a quarter counter-clockwise into `destination` (the rotate kernel's mode 2),
// undoing the quarter clockwise that brought the picture in.
void turn_back_into(const void* queue, const Texture& source, const Texture& destination, bool wait,
                    const std::string& library_path) {
    Function rotate(queue, "kernel_rotate90", wait, library_path);
    rotate.execute([&](CommandEncoder& encoder) {
        encoder.set(source, 0);
        encoder.set(destination, 1);
        encoder.set(std::int32_t{2}, 2);
        return encoder_size_from_texture(destination);
    });
}

// The part of a full-frame canvas a partial picture covers.
Texture cropped_to(const Texture& canvas, const OverscanRegion& region) {
    const float right = 1.0f - region.width - region.x;
    const float bottom = 1.0f - region.height - region.y;
    return TextureHolder::Crop(canvas, region.x, right, region.y, bottom);
}

// The full frame a partial picture of `picture` is placed into.
TextureDesc canvas_desc(TextureDesc picture, const std::optional<OverscanRegion>& region) {
    if (region) {
        picture.width =
            static_cast<std::uint64_t>(static_cast<float>(picture.width) / region->width);
        picture.height =
            static_cast<std::uint64_t>(static_cast<float>(picture.height) / region->height);
    }
    return picture;
}

// Steps 11 to 13 on the mask's side: the gate layer for a placed picture of `placed` (after the
// turn), its frame cropped to the picture and its mask in the input's geometry `input`. Nothing
// when the gate cache has no usable layer.
std::optional<impl::PreparedGate> make_gate(
    const void* queue, const Texture& placed, const TextureDesc& input,
    const std::shared_ptr<const OverscanBundleDefinition>& definition,
    const states::Overscan& overscan, bool turned, const std::optional<OverscanRegion>& region) {
    const std::shared_ptr<OverscanAssembler::GateLayer> layer =
        OverscanAssembler(placed, definition, overscan).assemble();
    if (!layer || !layer->frame || !layer->mask) {
        return std::nullopt;
    }
    Texture frame = layer->frame;
    Texture mask = layer->mask;
    const std::uint64_t ww = placed->get_width();
    const std::uint64_t wh = placed->get_height();
    const float fw = static_cast<float>(frame->get_width());
    const float fh = static_cast<float>(frame->get_height());
    const bool wider = fw > static_cast<float>(ww);
    const bool taller = fh > static_cast<float>(wh);
    if (wider || taller) {
        const float side = wider ? (fw - static_cast<float>(ww)) / fw * 0.5f : 0.0f;
        const float edge = taller ? (fh - static_cast<float>(wh)) / fh * 0.5f : 0.0f;
        frame = TextureHolder::Crop(frame, side, side, edge, edge);
        mask = TextureHolder::Crop(mask, side, side, edge, edge);
    }
    // The mask over white, so that whatever the gate layer misses lets the effects through: the
    // overlay reads its white from one texel and writes every texel of the new texture, as a
    // white fill followed by the overlay in place would, in one pass.
    OverscanOverlayKernel overlay(queue, white_mask(queue, placed->get_desc()),
                                  TextureHolder::Make(queue, placed->get_desc()), mask,
                                  {1.0f, false, false}, false, "");
    overlay.process();
    Texture k = overlay.get_destination();
    if (turned) {
        const Texture turned_mask = TextureHolder::Make(queue, input);
        turn_back_into(queue, k, turned_mask, false, "");
        k = turned_mask;
    }
    if (region) {
        k = cropped_to(k, *region);
    }
    return impl::PreparedGate{placed, frame, k};
}

bool same_extent(const TextureDesc& a, const TextureDesc& b) {
    return a.width == b.width && a.height == b.height && a.pixel_format == b.pixel_format;
}

}  // namespace

float overscan_centre_share(float c, float a, const states::RangedValue& scale) {
    if (std::fabs(c - 1.0f) < 1e-6f) {
        return 1.0f - (scale.value - scale.min) / (scale.max - scale.min);
    }
    return (c - a) / (c - 1.0f);
}

OverscanKernel::OverscanKernel(const void* command_queue, const State& state, const Texture& source,
                               const Texture& destination, bool wait_until_completed,
                               const std::string& library_path)
    : PassKernel(command_queue, source, destination, wait_until_completed, library_path),
      impl_(std::make_shared<impl::OverscanKernelImpl>()) {
    impl_->owner = this;
    update(state);
}

OverscanKernel::~OverscanKernel() = default;

void OverscanKernel::update(const State& state) {
    impl_->state = state;
}

void OverscanKernel::set_region(std::optional<OverscanRegion> region) {
    impl_->region = region;
}

void OverscanKernel::prepare_mask(const Texture& picture) {
    impl_->prepared.reset();
    const states::Overscan& overscan = impl_->state.overscan;
    if (!picture || !overscan.enabled) {
        return;
    }
    const std::shared_ptr<const OverscanBundleDefinition> definition =
        GateRepository::instance().get(fnv1a64(overscan.id));
    if (!definition) {
        return;
    }
    const void* queue = get_command_queue();
    const std::optional<OverscanRegion> region = impl_->region;
    const TextureDesc input = canvas_desc(picture->get_desc(), region);
    const bool turned = overscan.film_orientation == 1;
    TextureDesc placed = input;
    if (turned) {
        std::swap(placed.width, placed.height);
    }
    impl_->prepared = make_gate(queue, TextureHolder::Make(queue, placed), input, definition,
                                overscan, turned, region);
    if (impl_->prepared) {
        publish(impl_->prepared->mask);
    }
}

void OverscanKernel::publish(const Texture& mask) {
    set_overscan_mask(mask);
    for (const auto& listener : get_overscan_mask_listeners()) {
        listener();
    }
}

void OverscanKernel::fall_back() {
    if (impl_->state.vignette_options.enabled) {
        VignetteKernel(get_command_queue(), impl_->state, get_source(), get_destination(),
                       get_wait_until_completed(), get_library_path())
            .process();
        return;
    }
    PassKernel::process();
}

void OverscanKernel::process() {
    const void* queue = get_command_queue();
    const std::string& library = get_library_path();
    const bool wait = get_wait_until_completed();
    Texture s = get_source();
    if (!s || !get_destination()) {
        throw std::runtime_error("OverscanKernel needs a source and a destination");
    }
    const std::optional<OverscanRegion> region = impl_->region;
    const TextureDesc d = canvas_desc(s->get_desc(), region);
    // A gate made for this frame before it came (prepare_mask) is drawn now; the gate's picks
    // are made once per frame.
    std::optional<impl::PreparedGate> prepared = std::move(impl_->prepared);
    impl_->prepared.reset();

    // 2. A partial picture goes into a clear full-frame canvas at its place.
    if (region) {
        const Texture canvas = cleared(queue, d);
        ViewportOverlayKernel(
            queue, canvas, canvas, s,
            {static_cast<float>(d.width) * region->x, static_cast<float>(d.height) * region->y},
            false, "")
            .process();
        s = canvas;
    }

    // 3, 4.
    const states::Overscan overscan = impl_->state.overscan;
    if (!overscan.enabled) {
        fall_back();
        return;
    }
    const std::shared_ptr<const OverscanBundleDefinition> definition =
        GateRepository::instance().get(fnv1a64(overscan.id));
    if (!definition) {
        fall_back();
        return;
    }

    // 5, 6.
    const bool turned = overscan.film_orientation == 1;
    if (turned) {
        s = TextureHolder::Rotate90(s, 1);
    }
    if (prepared && !same_extent(prepared->placed->get_desc(), s->get_desc())) {
        prepared.reset();
    }
    // Neither turned nor in a canvas, the picture is placed into the destination itself, which
    // the gate is then laid over in place: one frame texture fewer. Not into the source's own
    // memory, which a fall back after the placing still copies.
    const Texture& destination = get_destination();
    const bool into_destination =
        !turned && !region && destination->get_desc() == s->get_desc() &&
        destination->get_memory()->get_contents() != s->get_memory()->get_contents();
    const Texture w = into_destination ? destination
                      : prepared       ? prepared->placed
                                       : TextureHolder::Make(queue, s->get_desc());
    const math::float2 opening = definition->geometry.size();
    const auto gw = static_cast<std::uint64_t>(opening.x());
    const auto gh = static_cast<std::uint64_t>(opening.y());

    // 7, 8.
    const std::uint64_t ww = w->get_width();
    const std::uint64_t wh = w->get_height();
    const float c = gate_cover_scale(*definition, ww, wh, gw, gh);
    const float a = remap_gate_scale(*definition, overscan.scale, ww, wh, gw, gh);
    const float z = remap_gate_aspect(*definition, overscan.lens_zoom, gw, gh, ww, wh);
    float x0 = range_remap(overscan.offset_x);
    float y0 = range_remap(overscan.offset_y);
    if (turned) {
        std::swap(x0, y0);
    }
    const math::float2 centre = definition->geometry.center();
    float hx = centre.x() - 0.5f;
    if (overscan.flip) {
        hx = -hx;
    }
    const float tx = hx * overscan_centre_share(c, a, overscan.scale) + x0;
    const float ty = (centre.y() - 0.5f) + y0;

    // 9.
    TransformKernel(queue, TransformOptions{-tx, -ty, 0.0f, z, z}, s, w, false, "").process();

    // 10.
    const states::Vignette& vignette = impl_->state.vignette_options;
    if (vignette.available && vignette.enabled) {
        State framed = impl_->state;
        framed.vignette_options.gradient.inner.value *= z;
        framed.vignette_options.gradient.outer.value *= z;
        framed.vignette_options.position.coord.x += 2.0f * (tx - x0);
        framed.vignette_options.position.coord.y += 2.0f * (ty - y0);
        if (turned) {
            framed.vignette_options.ratio.value = -framed.vignette_options.ratio.value;
        }
        VignetteKernel(queue, framed, w, w, wait, library).process();
    }

    // 11, and the mask of 12 and 13.
    if (!prepared) {
        prepared = make_gate(queue, w, d, definition, overscan, turned, region);
    }
    if (!prepared) {
        fall_back();
        return;
    }

    // 12. The gate over the picture.
    OverscanOverlayKernel overlay(queue, nullptr, nullptr, nullptr, {1.0f, false, false}, false,
                                  "");
    Texture o =
        (!turned && !region) ? get_destination() : TextureHolder::Make(queue, s->get_desc());
    overlay.set_source(w);
    overlay.set_destination(o);
    overlay.set_overlay(prepared->frame);
    overlay.process();

    // 13. Back to the input's geometry.
    if (turned) {
        const Texture turned_frame = region ? TextureHolder::Make(queue, d) : get_destination();
        turn_back_into(queue, o, turned_frame, false, "");
        o = turned_frame;
    }
    if (region) {
        o = cropped_to(o, *region);
        ViewportOverlayKernel(queue, o, get_destination(), o, {0.0f, 0.0f}, false, "").process();
    }
    publish(prepared->mask);
}

}  // namespace talvoren
