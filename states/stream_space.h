#pragma once

#include <armadillo>
#include <array>
#include <cstdint>
#include <string>

#include "states/embedded_lut3d.h"

namespace talvoren {

// A colour space the source stream can be in. The state model carries the transform blocks
// unchanged to the stream-transform kernel; only their identity flags are ever saved.
struct StreamSpace {
    // The camera source (the input colour space "camera").
    static constexpr std::int32_t camera_type = 30;

    // Handed to the kernel as 7 words: the integer first, then the floats.
    struct TransformParams {
        std::int32_t kind = 0;
        std::array<float, 6> values{};

        bool operator==(const TransformParams&) const = default;
    };

    struct TransformFunc {
        bool is_identity = true;
        arma::fmat44 forward_matrix = arma::fmat44(arma::fill::eye);
        arma::fmat44 inverse_matrix = arma::fmat44(arma::fill::eye);
        TransformParams params;
        std::array<float, 11> ext_params{};

        bool operator==(const TransformFunc& other) const;
    };

    struct TransformLut {
        bool is_identity = true;
        EmbeddedLut3D forward;
        EmbeddedLut3D inverse;

        bool operator==(const TransformLut&) const = default;
    };

    std::int32_t type = 0;
    bool expandable = false;
    TransformFunc transform_func;
    TransformLut transform_lut;
    std::string id = "rec_709_g22";
    std::string name = "Rec.709";

    bool operator==(const StreamSpace&) const = default;
};

// Rec.709 with identity transforms: where `input.space` and `input.working_space` start.
StreamSpace default_stream_space();

}  // namespace talvoren
