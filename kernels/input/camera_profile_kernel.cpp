/*
 * Looks up a camera profile when built and at each update(), then either launches the kernel with
 * the profile's table bound or copies the image through. has_table() makes that choice.
 */
#include "kernels/input/camera_profile_kernel.h"

#include "kernels/core/pass_kernel.h"
#include "src/profile_files/payload_key.h"
#include "src/profiles_gpu/profile_caches.h"

namespace talvoren {

namespace {

// The table kind the camera profile's colour space is converted for.
constexpr std::int32_t camera_profile_kind = 2;

}  // namespace

CameraProfileKernel::CameraProfileKernel(const void* command_queue, const State& state,
                                         const Texture& source, const Texture& destination,
                                         bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, "kernel_talvoren_camera_profile", source, destination,
             wait_until_completed, library_path) {
    update(state);
}

CameraProfileKernel::~CameraProfileKernel() {
    profile_.reset();
}

void CameraProfileKernel::update(const State& state) {
    state_ = state;
    const states::CLutFile& file = state_.input.camera.profile;
    // The file and `input.space` both enter the lookup, so a change to either reaches the image
    // only through update().
    profile_ = camera_profile_cache().get_profile(
        get_command_queue(), file.get_path(), file.get_cache_dir(), profiles::profile_payload_key(),
        state_.input.space, camera_profile_kind);
}

bool CameraProfileKernel::has_table() const {
    // Each link is tested before the next is followed; a missing profile, table or texture all
    // count as no table.
    return profile_ && profile_->get_clut() && profile_->get_clut()->get_texture();
}

void CameraProfileKernel::setup(CommandEncoder& encoder) {
    if (has_table()) {
        encoder.set(profile_->get_clut()->get_texture(), Args::lut);
    }
}

void CameraProfileKernel::process() {
    if (has_table()) {
        Kernel::process();
        return;
    }
    // The copy still fills the destination, so whatever reads it next gets an image.
    PassKernel(get_command_queue(), get_source(), get_destination(), get_wait_until_completed(),
               std::string())
        .process();
}

}  // namespace talvoren
