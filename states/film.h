#pragma once

#include <cstdint>

#include "states/archive_fwd.h"
#include "states/clut_file.h"
#include "states/cut.h"
#include "states/ranged_value.h"

namespace talvoren::states {

// The film profile stage (State member `film`); also the print-media profile of the print
// stage, whose defaults differ in `compression_enabled`.
struct FilmProfile {
    bool available = true;
    bool enabled = true;
    bool compensate_paper = false;
    float iso_index = 0.0f;  // push/pull in EV
    // Bound for the profile kernel, never saved.
    RangedValue profile_amount{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};
    bool compression_enabled = true;
    RangedValue compression_impact{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};
    CLutFile profile;

    bool operator==(const FilmProfile&) const = default;

    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

struct FilmCompression {
    bool available = true;
    bool enabled = false;
    RangedValue impact{60.0f, 0.0f, 100.0f, 0.0f, 1.0f};
    Cut white_point{100.0f, 50.0f, 120.0f};
    RangedValue range{30.0f, 0.0f, 100.0f, 0.0f, 0.9f};
    RangedValue color_density{50.0f, 0.0f, 100.0f, 0.0f, 1.0f};

    bool operator==(const FilmCompression&) const = default;

    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

// Black and white points.
struct Expand {
    struct Value {
        std::int32_t mode = 0;  // colour_mode_values: 0 Normal, 1 Luma
        float impact = 1.0f;

        bool operator==(const Value&) const = default;
    };

    // Fractions clipped at the low and high end.
    struct Clipping {
        float low = 0.001f;
        float high = 0.001f;

        bool operator==(const Clipping&) const = default;

        template <class Archive>
        void serialize(Archive& archive);
    };

    bool available = true;
    bool enabled = true;
    bool auto_enabled = false;
    Cut blacks{0.0f, -20.0f, 30.0f};
    Cut whites{100.0f, 30.0f, 120.0f};
    // Saved flat under "value.mode" and "value.impact".
    Value value;
    Clipping clipping;

    bool operator==(const Expand&) const = default;

    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

}  // namespace talvoren::states
