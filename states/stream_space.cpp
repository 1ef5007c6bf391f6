/*
 * Transform blocks compare equal only when flag, matrices and parameters all match exactly, and a
 * default-built StreamSpace serves as the starting space.
 */
#include "states/stream_space.h"

#include <algorithm>

namespace talvoren {

namespace {

// Armadillo's own == yields a matrix of per-element results, not one bool.
bool same_elements(const arma::fmat44& a, const arma::fmat44& b) {
    return std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace

bool StreamSpace::TransformFunc::operator==(const TransformFunc& other) const {
    return is_identity == other.is_identity &&
           same_elements(forward_matrix, other.forward_matrix) &&
           same_elements(inverse_matrix, other.inverse_matrix) && params == other.params &&
           ext_params == other.ext_params;
}

StreamSpace default_stream_space() {
    return StreamSpace{};
}

}  // namespace talvoren
