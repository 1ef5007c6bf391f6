/*
 * Turns the payloads of decoded profile documents into lookup tables on the GPU. Both load methods
 * go through make_table, which reads a payload into a CLutSquareInput and builds a CLutTransform
 * from it on the owner's command queue. A table is moved into its slot only once it is complete.
 */
#include "src/profiles_gpu/camera_profile.h"

#include <algorithm>
#include <string>

#include "src/platforms/cuda/clut_square_input.h"

namespace talvoren {

namespace {

// The payload's LUT image as a table of `target` layout on the queue, its own size kept.
Expected<std::shared_ptr<CLutTransform>> make_table(const void* command_queue,
                                                    const std::vector<std::uint8_t>& payload,
                                                    CLut::Type target, const StreamSpace& space,
                                                    std::int32_t kind) {
    CLutSquareInput input(command_queue);
    if (Error error = input.load_from_data(payload)) {
        return error;
    }
    return std::make_shared<CLutTransform>(command_queue, input, target, 0, &space, kind,
                                           default_wait_until_completed, std::string());
}

}  // namespace

CameraProfile::CameraProfile(const void* command_queue, const StreamSpace& color_space,
                             std::int32_t kind, bool wait_until_completed)
    : Command(command_queue, wait_until_completed), color_space_(color_space), kind_(kind) {}

CameraProfile::~CameraProfile() {
    // Gives up this object's share of the table; a holder of a copied pointer keeps it alive.
    clut_.reset();
}

Error CameraProfile::load(const profiles::ClutDocument& document) {
    auto table =
        make_table(get_command_queue(), document.payload, CLut::lut_3d, color_space_, kind_);
    if (!table) {
        return table.error();
    }
    clut_ = std::move(*table);
    return Error();
}

FilmProfile::FilmProfile(const void* command_queue, CLut::Type target_type,
                         const StreamSpace& color_space, std::int32_t kind,
                         bool wait_until_completed)
    : Command(command_queue, wait_until_completed),
      color_space_(color_space),
      kind_(kind),
      target_type_(target_type) {}

FilmProfile::~FilmProfile() {
    // Releases the slots from last to first. The test runs before the decrement, so with four
    // slots i takes 3, 2, 1, 0 and the unsigned index never wraps inside the body.
    for (std::size_t i = cluts_.size(); i-- > 0;) {
        cluts_[i].reset();
    }
}

Error FilmProfile::load(const profiles::MlutDocument& document) {
    // Six payloads give a count of 4; two payloads give 2, and slots 2 and 3 are not touched.
    const std::size_t count = std::min(document.payloads.size(), cluts_.size());
    for (std::size_t i = 0; i < count; ++i) {
        auto table = make_table(get_command_queue(), document.payloads[i], target_type_,
                                color_space_, kind_);
        if (!table) {
            return table.error();
        }
        cluts_[i] = std::move(*table);
    }
    return Error();
}

const std::shared_ptr<CLutTransform>& FilmProfile::get_clut(std::size_t index) const {
    // The function returns a reference, so an index such as 4 needs a lasting empty pointer to
    // refer to.
    static const std::shared_ptr<CLutTransform> none;
    return index < cluts_.size() ? cluts_[index] : none;
}

}  // namespace talvoren
