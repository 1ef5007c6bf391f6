#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "kernels/core/kernel.h"
#include "src/profiles_gpu/camera_profile.h"
#include "states/state.h"

namespace talvoren {

// Applies the camera profile of `input.camera.profile` ("kernel_talvoren_camera_profile"). The
// profile's 3D table comes from the process-wide camera profile cache, so kernels rebuilt every
// render find it loaded. Without a usable profile the step copies its source.
class CameraProfileKernel : public Kernel {
  public:
    struct Args {
        enum : std::size_t { source, destination, lut };
    };

    CameraProfileKernel(const void* command_queue, const State& state, const Texture& source,
                        const Texture& destination, bool wait_until_completed,
                        const std::string& library_path);
    ~CameraProfileKernel() override;

    // Takes the State and looks its profile up again.
    void update(const State& state);

    using Kernel::process;
    void process() override;
    void setup(CommandEncoder& encoder) override;

    // Empty when the file was missing or could not be loaded.
    const std::shared_ptr<CameraProfile>& get_profile() const { return profile_; }

  private:
    bool has_table() const;

    State state_;
    std::shared_ptr<CameraProfile> profile_;
};

}  // namespace talvoren
