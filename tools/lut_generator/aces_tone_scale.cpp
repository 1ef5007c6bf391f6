/*
 * Evaluates and inverts the two tone curves, each a quadratic spline in log10-log10 space split
 * into a low and a high half at a mid point. The public functions pair forward() or inverse() with
 * one of two constant splines that are built on first use. The ODT spline takes its x positions
 * from the RRT curve, so changing the RRT data moves the ODT knots as well. Beyond the end points
 * a curve continues as a straight line of the given slope.
 */
#include "tools/lut_generator/aces_tone_scale.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace talvoren::lut_generator {

namespace {

constexpr double half_min = 5.96046448e-08;

struct Point {
    double x;
    double y;
};

// Each half must meet its end points: the first two coefficients average to log10 of the starting
// y, and both halves must give log10(mid_point.y) at the middle, or the curve jumps there.
struct SegmentedSpline {
    std::vector<double> coefs_low;
    std::vector<double> coefs_high;
    Point min_point;
    Point mid_point;
    Point max_point;
    double slope_low;
    double slope_high;
};

// Uniform quadratic B-spline through three control values at t in [0, 1).
double quadratic(const double* c, double t) {
    return 0.5 * (1.0 - t) * (1.0 - t) * c[0] + (-t * t + t + 0.5) * c[1] + 0.5 * t * t * c[2];
}

double evaluate_half(const std::vector<double>& coefs, double log_x, double log_from,
                     double log_to) {
    // A half has knots - 1 equal segments, and segment j blends coefs[j] to coefs[j + 2]. In the
    // RRT low half each of the 3 segments covers 5 stops, so x = 0.18 * 2^-10 gives coord 1 and
    // log y = (-4 - 3.157) / 2, about -3.579.
    const int knots = static_cast<int>(coefs.size()) - 2;
    const double coord = (knots - 1) * (log_x - log_from) / (log_to - log_from);
    // The clamp keeps rounding at either end from selecting a segment outside the half.
    const int segment = std::clamp(static_cast<int>(coord), 0, knots - 2);
    return quadratic(&coefs[segment], coord - segment);
}

double forward(const SegmentedSpline& s, double x) {
    // The floor lets zero and negative input through as a tiny positive value, since log10 needs
    // one.
    const double log_x = std::log10(std::max(x, half_min));
    const double log_min = std::log10(s.min_point.x);
    const double log_mid = std::log10(s.mid_point.x);
    const double log_max = std::log10(s.max_point.x);
    double log_y;
    if (log_x <= log_min) {
        log_y = std::log10(s.min_point.y) + s.slope_low * (log_x - log_min);
    } else if (log_x < log_mid) {
        log_y = evaluate_half(s.coefs_low, log_x, log_min, log_mid);
    } else if (log_x < log_max) {
        log_y = evaluate_half(s.coefs_high, log_x, log_mid, log_max);
    } else {
        log_y = std::log10(s.max_point.y) + s.slope_high * (log_x - log_max);
    }
    return std::pow(10.0, log_y);
}

// Solves one half for the log x whose spline value is log_y; log_y lies within the half.
double invert_half(const std::vector<double>& coefs, double log_y, double log_from, double log_to) {
    const int knots = static_cast<int>(coefs.size()) - 2;
    int segment = knots - 2;
    for (int j = 0; j < knots - 1; ++j) {
        // The spline's value at the end of segment j. Stopping at the first one that reaches log_y
        // relies on coefficients that never decrease.
        const double upper = 0.5 * (coefs[j + 1] + coefs[j + 2]);
        if (log_y <= upper) {
            segment = j;
            break;
        }
    }
    const double* c = &coefs[segment];
    // quadratic() rewritten as a * t^2 + b * t + k = 0, with log_y moved into k.
    const double a = 0.5 * c[0] - c[1] + 0.5 * c[2];
    const double b = c[1] - c[0];
    const double k = 0.5 * (c[0] + c[1]) - log_y;
    const double d = std::sqrt(std::max(b * b - 4.0 * a * k, 0.0));
    // This form of the root does not divide by a, so a straight segment with a = 0 still works and
    // gives t = -k / b.
    const double t = (2.0 * k) / (-d - b);
    return log_from + (t + segment) * (log_to - log_from) / (knots - 1);
}

double inverse(const SegmentedSpline& s, double y) {
    const double log_y = std::log10(std::max(y, 1e-10));
    const double log_min = std::log10(s.min_point.x);
    const double log_mid = std::log10(s.mid_point.x);
    const double log_max = std::log10(s.max_point.x);
    double log_x;
    if (log_y <= std::log10(s.min_point.y)) {
        // Both splines are flat below their first knot, so many x share this y; the one at the
        // knot is returned.
        log_x = log_min;
    } else if (log_y <= std::log10(s.mid_point.y)) {
        log_x = invert_half(s.coefs_low, log_y, log_min, log_mid);
    } else if (log_y < std::log10(s.max_point.y)) {
        log_x = invert_half(s.coefs_high, log_y, log_mid, log_max);
    } else if (s.slope_high > 0.0) {
        // The forward extends past the last knot in a straight line; undo it likewise.
        log_x = log_max + (log_y - std::log10(s.max_point.y)) / s.slope_high;
    } else {
        // With a flat top the last knot stands for all higher values: an RRT output of 10000 or
        // more returns 0.18 * 2^18.
        log_x = log_max;
    }
    return std::pow(10.0, log_x);
}

const SegmentedSpline& rrt_spline() {
    static const SegmentedSpline spline{
        {-4.0, -4.0, -3.1573765773, -0.4852499958, 1.8477324706, 1.8477324706},
        {-0.7185482425, 2.0810307172, 3.6681241237, 4.0, 4.0, 4.0},
        {0.18 * std::exp2(-15.0), 0.0001},
        {0.18, 4.8},
        {0.18 * std::exp2(18.0), 10000.0},
        0.0,
        0.0};
    return spline;
}

const SegmentedSpline& odt_spline() {
    // The x values are RRT outputs for exposures 6.5 stops either side of 0.18. Calling
    // rrt_tone_scale() here is possible because the RRT spline depends only on constants.
    static const SegmentedSpline spline{{-1.6989700043, -1.6989700043, -1.4779, -1.2291, -0.8648,
                                         -0.448, 0.00518, 0.4511080334, 0.9113744414, 0.9113744414},
                                        {0.5154386965, 0.8470437783, 1.1358, 1.3802, 1.5197, 1.5985,
                                         1.6467, 1.6746091357, 1.687873339, 1.687873339},
                                        {rrt_tone_scale(0.18 * std::exp2(-6.5)), 0.02},
                                        {rrt_tone_scale(0.18), 4.8},
                                        {rrt_tone_scale(0.18 * std::exp2(6.5)), 48.0},
                                        0.0,
                                        0.04};
    return spline;
}

}  // namespace

double rrt_tone_scale(double x) {
    return forward(rrt_spline(), x);
}
double rrt_tone_scale_inverse(double y) {
    return inverse(rrt_spline(), y);
}
double odt_tone_scale(double x) {
    return forward(odt_spline(), x);
}
double odt_tone_scale_inverse(double y) {
    return inverse(odt_spline(), y);
}

}  // namespace talvoren::lut_generator
