#pragma once

#include <cstdint>

#include "states/archive_fwd.h"
#include "states/film.h"
#include "states/ranged_value.h"

namespace talvoren::states {

// The YMC colour head of the print stage.
struct ColorHead {
    struct Blending {
        std::int32_t mode = 0;
        RangedValue opacity{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};  // the colour-head impact

        bool operator==(const Blending&) const = default;

        // Versioned without a registered version: its first object carries version 0.
        template <class Archive>
        void serialize(Archive& archive, std::uint32_t version);
    };

    bool available = true;
    bool enabled = false;
    RangedValue yellow{0.0f, -50.0f, 50.0f, -1.0f, 1.0f};
    RangedValue magenta{0.0f, -50.0f, 50.0f, -1.0f, 1.0f};
    RangedValue cyan{0.0f, -50.0f, 50.0f, -1.0f, 1.0f};
    RangedValue preserve_exposure{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};
    Blending blending;
    bool preserve_density = false;
    bool colors_gang = false;  // the three filters move together

    bool operator==(const ColorHead&) const = default;

    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

// Hue shifts of the shadow, midtone and highlight tones.
struct SplitToning {
    bool enabled = false;
    RangedValue shadows{0.0f, -100.0f, 100.0f, -0.8f, 0.8f};
    RangedValue midtones{0.0f, -100.0f, 100.0f, -0.65f, 0.65f};
    RangedValue highlights{0.0f, -100.0f, 100.0f, -0.8f, 0.8f};

    bool operator==(const SplitToning&) const = default;

    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

// The print-media profile has profile compression off by default.
FilmProfile default_print_media();

struct Print {
    bool available = true;
    bool enabled = true;
    bool cineon_print_space = false;
    FilmProfile print_media = default_print_media();
    float print_density = 4.0f;
    float exposure = 0.0f;  // EV
    RangedValue tonal_contrast{0.0f, -50.0f, 50.0f, -0.5f, 0.5f};
    RangedValue color_density{0.0f, -100.0f, 100.0f, -1.0f, 1.0f};
    RangedValue saturation{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};
    bool print_film_emulation = false;  // analogue range limiter
    std::int32_t print_model = 200;
    ColorHead color_head;
    SplitToning toning;

    bool operator==(const Print&) const = default;

    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

}  // namespace talvoren::states
