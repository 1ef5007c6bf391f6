#pragma once

#include <cstdint>

#include "states/archive_fwd.h"
#include "states/clut_file.h"
#include "states/ranged_value.h"
#include "states/stream_space.h"

namespace talvoren::states {

struct Camera {
    // Plain floats: the exposure-compensation parameter takes its default, range and an
    // increment of 1 / `delim` from them.
    struct Exposure {
        bool enabled = true;
        float compensation = 0.0f;
        float min = -3.0f;
        float max = 3.0f;
        float delim = 4.0f;

        bool operator==(const Exposure&) const = default;

        // Versioned without a registered version: its first object carries version 0.
        template <class Archive>
        void serialize(Archive& archive, std::uint32_t version);
    };

    bool available = true;
    bool enabled = true;
    CLutFile profile;
    Exposure exposure;

    bool operator==(const Camera&) const = default;

    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

struct WhiteBalance {
    RangedValue temperature{0.0f, -100.0f, 100.0f, -0.8f, 0.8f};
    RangedValue tint{0.0f, -100.0f, 100.0f, -0.8f, 0.8f};

    bool operator==(const WhiteBalance&) const = default;

    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

// Chromatic-aberration reduction.
struct CAReduction {
    bool available = true;
    bool enabled = false;
    float basic_size = 720.0f;
    RangedValue amount{50.0f, 0.0f, 100.0f, 0.0f, 1.0f};
    RangedValue details{50.0f, 0.0f, 100.0f, 0.0f, 6.0f};

    bool operator==(const CAReduction&) const = default;

    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

struct Developer {
    // Plays the role of `available`; documents before version 2 carry it as "include".
    bool include = true;
    bool enabled = false;
    RangedValue contrast{0.0f, -100.0f, 100.0f, -1.0f, 1.0f};
    RangedValue midtone_point{0.0f, -50.0f, 50.0f, -0.5f, 0.5f};
    RangedValue color_contrast{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};
    RangedValue color_boost{0.0f, -100.0f, 100.0f, -1.0f, 1.0f};

    bool operator==(const Developer&) const = default;

    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

// The input side of the State: the stream's colour space, the working space it is converted
// into (set by the input context on every update, never saved), and the camera stage.
struct Input {
    bool available = true;
    bool enabled = false;
    bool precision_half = true;
    bool space_active = true;
    StreamSpace space = default_stream_space();
    StreamSpace working_space = default_stream_space();
    Camera camera;
    WhiteBalance wb;
    CAReduction ca_reduction;
    Developer developer;

    bool operator==(const Input&) const = default;

    // Only six fields of `space` are saved, as flat dotted keys of the input object.
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

}  // namespace talvoren::states
