#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/error.h"
#include "src/platforms/cuda/clut_transform.h"
#include "src/platforms/cuda/command.h"
#include "src/profile_files/profile_document.h"
#include "states/stream_space.h"

namespace talvoren {

// A camera profile's lookup table on the GPU: the LUT image of a CLUT document made a 3D table
// on the profile's command queue. The profile caches create, load and share these; after a load
// they are only read.
class CameraProfile : public Command {
  public:
    CameraProfile(const void* command_queue, const StreamSpace& color_space, std::int32_t kind,
                  bool wait_until_completed);
    ~CameraProfile() override;

    // The decoder's Error when the payload is no LUT image, and `clut` stays as it was. GPU
    // failures while the table is built are thrown by the GPU layer.
    Error load(const profiles::ClutDocument& document);

    // Empty until a load succeeds.
    const std::shared_ptr<CLutTransform>& get_clut() const { return clut_; }

  private:
    StreamSpace color_space_;
    std::int32_t kind_;
    std::shared_ptr<CLutTransform> clut_;
};

// A film or print profile's lookup tables: one per payload of an MLUT document, at most four.
class FilmProfile : public Command {
  public:
    static constexpr std::size_t max_cluts = 4;

    FilmProfile(const void* command_queue, CLut::Type target_type, const StreamSpace& color_space,
                std::int32_t kind, bool wait_until_completed);
    ~FilmProfile() override;

    // Stops at the first payload that is no LUT image and returns the decoder's Error; the
    // tables of the payloads before it stay. Payloads past the fourth are ignored.
    Error load(const profiles::MlutDocument& document);

    // The table of payload `index`; an empty pointer for an index past the last table slot.
    const std::shared_ptr<CLutTransform>& get_clut(std::size_t index) const;

  private:
    StreamSpace color_space_;
    std::int32_t kind_;
    std::array<std::shared_ptr<CLutTransform>, max_cluts> cluts_;
    CLut::Type target_type_;
};

}  // namespace talvoren
