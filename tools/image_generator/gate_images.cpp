/*
 * Builds the jobs that paint film gate masks and perforation strips for each format and role. A
 * job picks one of two painters, which draws its random shape values up front and then computes
 * pixels row by row as the PNG encoder asks for them. Each painter seeds its own generator from
 * the set name and index, so jobs share no random state and can run in any order. Shapes are
 * worked out as distances to an edge in pixels, then turned into coverage and alpha.
 */
#include "tools/image_generator/gate_images.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "assets/gate_formats.h"
#include "tools/image_generator/png_writer.h"
#include "tools/image_generator/seeded_random.h"

namespace talvoren::image_generator {

namespace {

using gate_formats::Format;
using gate_formats::Role;

// Clamping comes before the cast, so a tinted or blended value slightly out of range cannot wrap
// round to the other end of the byte.
std::uint8_t to_byte(double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

// How the opening's edge looks for one variant, in frame pixels.
struct EdgeStyle {
    double ramp;    // width of the soft edge
    double radius;  // corner radius
    double wander;  // amplitude of the slow edge waves
};

EdgeStyle edge_style(Role role, const Format& f) {
    const double opening = std::min(f.x1 - f.x0, f.y1 - f.y0);
    // The ramp must stay above zero because coverage divides by it. The rounded corner scales with
    // the shorter side of the opening: 1000 pixels give a radius of 60.
    switch (role) {
        case Role::gate_neat_sharp:
            return {1.0, 3.0, 1.5};
        case Role::gate_neat_rounded:
            return {5.0, 0.06 * opening, 2.5};
        default:
            return {7.0, 10.0, 2.5};
    }
}

// Offsets of one edge into the opening along its length: a few slow waves and the nicks, which
// are small notches where the gate bites further in.
std::vector<float> edge_profile(SeededRandom& random, std::size_t length, double wander) {
    std::vector<float> profile(length, 0.0f);
    double amplitude[3], period[3], phase[3];
    // Later waves are weaker and shorter. Together they reach at most wander * (1 + 1/2 + 1/3),
    // about 1.83 * wander, which the 3 * wander in encode_gate's margin covers.
    for (int k = 0; k < 3; ++k) {
        amplitude[k] = wander * random.between(0.2, 1.0) / (k + 1);
        period[k] = random.between(200.0, 1600.0) / (k + 1);
        phase[k] = random.between(0.0, 2.0 * std::numbers::pi);
    }
    // The nick arrays have two slots, so this count must never exceed 2.
    const int nicks = random.integer(0, 2);
    double nick_at[2], nick_half[2], nick_depth[2];
    for (int n = 0; n < nicks; ++n) {
        nick_at[n] = random.between(0.05, 0.95) * static_cast<double>(length);
        nick_half[n] = random.between(4.0, 20.0);
        nick_depth[n] = random.between(2.0, 8.0);
    }
    for (std::size_t i = 0; i < length; ++i) {
        double v = 0.0;
        for (int k = 0; k < 3; ++k) {
            v += amplitude[k] * std::sin(2.0 * std::numbers::pi * i / period[k] + phase[k]);
        }
        for (int n = 0; n < nicks; ++n) {
            const double t = (static_cast<double>(i) - nick_at[n]) / nick_half[n];
            if (std::abs(t) < 1.0) {
                // The squared cosine is 1 at the nick's centre and falls to 0 with no slope at
                // both ends, so the notch joins the edge without a step. Halfway out, at t = 0.5,
                // it adds half the depth.
                const double c = std::cos(0.5 * std::numbers::pi * t);
                v += nick_depth[n] * c * c;
            }
        }
        profile[i] = static_cast<float>(v);
    }
    return profile;
}

std::vector<std::uint8_t> encode_gate(const Format& f, Role role, const std::string& set_name,
                                      std::size_t index) {
    const std::string note = "Talvoren film gate " + set_name + " " + std::to_string(index);
    const std::uint32_t w = f.frame_width;
    const std::uint32_t h = f.frame_height;
    // An empty gate is transparent everywhere and returns before any random draw or edge style is
    // needed.
    if (role == Role::gate_empty) {
        return encode_rgba_png(w, h, note, [w](std::uint32_t, std::uint8_t* row) {
            std::memset(row, 0, static_cast<std::size_t>(w) * 4);
        });
    }
    SeededRandom random(set_name, index);
    const EdgeStyle style = edge_style(role, f);
    // One generator feeds all four edges, so the order of these calls decides which draws each
    // edge gets. The side profiles are indexed by row and the other two by column, hence the
    // different lengths.
    const std::vector<float> left = edge_profile(random, h, style.wander);
    const std::vector<float> right = edge_profile(random, h, style.wander);
    const std::vector<float> top = edge_profile(random, w, style.wander);
    const std::vector<float> bottom = edge_profile(random, w, style.wander);
    // Pixels further than this from the straight opening are plainly inside or outside.
    const double margin = style.ramp + style.radius + 3.0 * style.wander + 14.0;

    auto coverage = [&](double x, double y, std::uint32_t px, std::uint32_t py) {
        // The four distances are positive inside the opening. A positive profile value moves its
        // edge inwards, which is why it is added at x0 and y0 but subtracted at x1 and y1.
        const double dl = x - (f.x0 + left[py]);
        const double dr = (f.x1 - right[py]) - x;
        const double dt = y - (f.y0 + top[px]);
        const double db = (f.y1 - bottom[px]) - y;
        const double dx = std::min(dl, dr);
        const double dy = std::min(dt, db);
        const double r = style.radius;
        double d;
        // Within a radius of two edges the distance is measured to the corner's arc. With r = 10,
        // the point where the edges meet has dx = dy = 0 and d = 10 - 14.14 = -4.14, so it lies
        // outside.
        if (dx < r && dy < r) {
            d = r - std::hypot(r - dx, r - dy);
        } else {
            d = std::min(dx, dy);
        }
        // The soft band is centred on the edge: d = 0 gives one half, and with a ramp of 7
        // coverage reaches 0 at -3.5 and 1 at 3.5.
        return std::clamp(d / style.ramp + 0.5, 0.0, 1.0);
    };

    return encode_rgba_png(w, h, note, [&](std::uint32_t py, std::uint8_t* row) {
        // Outside the opening the gate is opaque black; inside it is clear.
        for (std::uint32_t px = 0; px < w; ++px) {
            // The whole row starts opaque, so the early return and the columns outside first to
            // last need no further work.
            row[px * 4 + 0] = row[px * 4 + 1] = row[px * 4 + 2] = 0;
            row[px * 4 + 3] = 255;
        }
        const double y = py + 0.5;
        if (y < f.y0 - margin || y > f.y1 + margin) {
            return;
        }
        // Only the band around the edges needs the distance calculation. A sharp gate has a margin
        // of 1 + 3 + 4.5 + 14 = 22.5 pixels; further inside than that, coverage is taken as 1.
        const bool near_rows = y < f.y0 + margin || y > f.y1 - margin;
        const auto first = static_cast<std::uint32_t>(std::max(0.0, f.x0 - margin));
        const auto last = static_cast<std::uint32_t>(std::min<double>(w, f.x1 + margin));
        for (std::uint32_t px = first; px < last; ++px) {
            const double x = px + 0.5;
            const bool near_columns = x < f.x0 + margin || x > f.x1 - margin;
            const double inside = (near_rows || near_columns) ? coverage(x, y, px, py) : 1.0;
            row[px * 4 + 3] = to_byte(1.0 - inside);
        }
    });
}

// Coverage of a rectangle with rounded corners centred on (0, 0), soft over one pixel.
double rounded_rect(double x, double y, double half_w, double half_h, double radius) {
    const double qx = std::abs(x) - (half_w - radius);
    const double qy = std::abs(y) - (half_h - radius);
    // Signed distance to the outline, negative inside: the first term measures past the corner's
    // arc centre, the second handles points within the straight parts.
    const double outside =
        std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
    // Coverage is one half on the outline, 1 from 0.6 pixels inside and 0 from 0.6 pixels outside.
    return std::clamp(0.5 - outside / 1.2, 0.0, 1.0);
}

// A strip of film base beside the gate with its bright perforation holes: rounded on negative
// stock, rectangular on positive. The holes' phase differs from strip to strip.
std::vector<std::uint8_t> encode_strip(const Format& f, Role role, const std::string& set_name,
                                       std::size_t index) {
    const std::string note = "Talvoren perforation strip " + set_name + " " + std::to_string(index);
    const std::uint32_t w = f.strip_width;
    const std::uint32_t h = f.frame_height;
    const bool negative = role == Role::perforations_negative;
    SeededRandom random(set_name, index);
    // The pitch divides the frame height into whole steps, so the holes line up again when the
    // strip is repeated vertically.
    const double pitch = static_cast<double>(h) / f.perforations_per_frame;
    const double phase = random.between(0.0, pitch);
    const double half_w = 0.16 * w;
    const double half_h = f.perforations_per_frame > 1 ? 0.2 * pitch : 0.11 * h;
    // At most 0.45 of the shorter half side, so rounded_rect always has a straight part between
    // its corners.
    const double radius = (negative ? 0.45 : 0.08) * std::min(half_w, half_h);
    const double tint = random.between(-0.02, 0.02);
    const double base_rgb[3] = {negative ? 0.76 + tint : 0.16 + tint,
                                negative ? 0.46 + tint : 0.14 + tint, negative ? 0.25 : 0.13};
    const double hole_rgb[3] = {0.98, 0.97, 0.94};

    // The base fades out towards both long sides, so a strip over the opening's edge stays thin.
    std::vector<std::uint8_t> base_row(static_cast<std::size_t>(w) * 4);
    std::vector<double> base_alpha(w);
    const double fade = 0.1 * w;
    for (std::uint32_t px = 0; px < w; ++px) {
        const double side = std::min(px + 0.5, w - px - 0.5);
        base_alpha[px] = std::clamp(side / fade, 0.0, 1.0);
        for (int c = 0; c < 3; ++c) {
            base_row[px * 4 + c] = to_byte(base_rgb[c]);
        }
        base_row[px * 4 + 3] = to_byte(base_alpha[px]);
    }
    const double cx = 0.5 * w;
    return encode_rgba_png(w, h, note, [&](std::uint32_t py, std::uint8_t* row) {
        // The base is the same in every row, so it is computed once; the copy also replaces
        // whatever the previous row left in the buffer.
        std::memcpy(row, base_row.data(), base_row.size());
        const double y = py + 0.5;
        // Finds the nearest hole centre. With a pitch of 540 and a phase of 100, y = 400.5 gives k
        // = 1 and dy = -239.5, beyond a half height of 108, so the row is plain base. k may be -1,
        // which draws a hole cut off by the top edge.
        const double k = std::round((y - phase) / pitch);
        const double dy = y - (phase + k * pitch);
        if (std::abs(dy) > half_h + 2.0) {
            return;
        }
        // Two extra pixels on each side take in the hole's soft edge.
        const auto first = static_cast<std::uint32_t>(std::max(0.0, cx - half_w - 2.0));
        const auto last = static_cast<std::uint32_t>(std::min<double>(w, cx + half_w + 2.0));
        for (std::uint32_t px = first; px < last; ++px) {
            const double hole = rounded_rect(px + 0.5 - cx, dy, half_w, half_h, radius);
            for (int c = 0; c < 3; ++c) {
                row[px * 4 + c] = to_byte(base_rgb[c] + (hole_rgb[c] - base_rgb[c]) * hole);
            }
            // Full hole coverage gives alpha 1 whatever the base's fade.
            row[px * 4 + 3] = to_byte(base_alpha[px] + (1.0 - base_alpha[px]) * hole);
        }
    });
}

}  // namespace

std::vector<ImageJob> gate_family_jobs() {
    std::vector<ImageJob> jobs;
    for (const Format& f : gate_formats::formats) {
        for (std::size_t r = 0; r < gate_formats::role_count; ++r) {
            const auto role = static_cast<Role>(r);
            // The role number also indexes the names and image counts, so those tables must follow
            // the order of the Role values. The resulting name is part of the random seed, so
            // changing it changes the pictures.
            const std::string set_name =
                std::string(f.key) + "_" + std::string(gate_formats::role_names[r]);
            for (std::size_t i = 0; i < gate_formats::role_image_counts[r]; ++i) {
                ImageJob job;
                job.set_name = set_name;
                job.index = i;
                const bool strip = gate_formats::is_strip(role);
                job.pixels = static_cast<std::uint64_t>(strip ? f.strip_width : f.frame_width) *
                             f.frame_height;
                // The job runs after this function has returned. f refers to an element of the
                // namespace-level formats table and may be captured by reference; the loop's own
                // variables must be copied.
                job.encode = [&f, role, set_name, i, strip] {
                    return strip ? encode_strip(f, role, set_name, i)
                                 : encode_gate(f, role, set_name, i);
                };
                jobs.push_back(std::move(job));
            }
        }
    }
    return jobs;
}

}  // namespace talvoren::image_generator
