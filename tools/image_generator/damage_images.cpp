/*
 * Draws film damage (dust, hairs and scratches) as coverage on a canvas and encodes it as faintly
 * tinted PNG images. damage_family_jobs only lists the work, one job per image; the drawing
 * happens when a job's encode is called. That call seeds a generator from the set's name and the
 * image's index, draws the shapes, then the tint, and hands the rows to the PNG writer. An image
 * therefore doesn't depend on the order of the jobs, but adding, removing or moving a random draw
 * changes the images.
 */
#include "tools/image_generator/damage_images.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "assets/damage_formats.h"
#include "tools/image_generator/png_writer.h"
#include "tools/image_generator/seeded_random.h"

namespace talvoren::image_generator {

namespace {

using damage_formats::Type;

constexpr double two_pi = 2.0 * std::numbers::pi;

// The clamp comes first, so the rounded value always fits a byte: 0.5 gives 127.5 and so 128, and
// anything above 1 gives 255.
std::uint8_t to_byte(double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

struct Point {
    double x, y;
};

// Coverage of one image, 0..1 per pixel. The outermost pixels stay black, so a patch never shows
// the edge of its texture.
class Canvas {
  public:
    // All coverage starts at 0. One factor is widened before the multiplication, so the product
    // isn't computed in 32 bits.
    Canvas(std::uint32_t width, std::uint32_t height)
        : width_(width), height_(height), coverage_(static_cast<std::size_t>(width) * height) {}

    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }

    // Where shapes overlap the denser one shows.
    void put(long x, long y, double v) {
        // The coordinates are signed because shapes may reach past the edges; what falls outside
        // is dropped here, so callers needn't clip. At a width of 64, columns 1 to 62 are
        // accepted.
        if (x < 1 || y < 1 || x >= static_cast<long>(width_) - 1 ||
            y >= static_cast<long>(height_) - 1 || v <= 0.0) {
            return;
        }
        float& c = coverage_[static_cast<std::size_t>(y) * width_ + static_cast<std::size_t>(x)];
        // Taking the maximum makes the result independent of the order in which shapes are drawn,
        // and keeps a stroke's overlapping segments from adding up at their joints.
        c = std::max(c, static_cast<float>(std::min(v, 1.0)));
    }

    float at(std::uint32_t x, std::uint32_t y) const {
        return coverage_[static_cast<std::size_t>(y) * width_ + x];
    }

  private:
    std::uint32_t width_, height_;
    std::vector<float> coverage_;
};

// A soft elliptical speck: a Gaussian turned by `angle`, cut off at three deviations.
void speck(Canvas& canvas, Point centre, double sigma_x, double sigma_y, double angle,
           double peak) {
    // The larger deviation bounds the ellipse at whatever angle it is turned. Both deviations have
    // to be above 0, as the offsets are divided by them.
    const double reach = 3.0 * std::max(sigma_x, sigma_y);
    const double c = std::cos(angle), s = std::sin(angle);
    for (long y = std::lround(centre.y - reach - 1); y <= std::lround(centre.y + reach + 1); ++y) {
        for (long x = std::lround(centre.x - reach - 1); x <= std::lround(centre.x + reach + 1);
             ++x) {
            // Distances are measured from pixel centres, hence the half. The offset is then turned
            // into the ellipse's own axes and divided by the deviations, so q is the squared
            // distance in deviations.
            const double dx = x + 0.5 - centre.x, dy = y + 0.5 - centre.y;
            const double u = (c * dx + s * dy) / sigma_x, v = (-s * dx + c * dy) / sigma_y;
            const double q = u * u + v * v;
            // Three deviations squared are 9. At this edge the Gaussian has fallen to exp(-4.5),
            // about 0.011 of the peak, so the cut hardly shows.
            if (q < 9.0) {
                canvas.put(x, y, peak * std::exp(-0.5 * q));
            }
        }
    }
}

// An anti-aliased stroke along a polyline; the half width (pixels) and the density follow the
// stroke's length, t from 0 to 1. `softness` widens the edge ramp beyond one pixel.
template <class HalfWidth, class Density>
void stroke(Canvas& canvas, const std::vector<Point>& line, HalfWidth half_width, Density density,
            double softness) {
    // Holds the length of the line up to each point, so that t follows distance and not the number
    // of points. The line needs at least one point, as back() is read below.
    std::vector<double> along(line.size(), 0.0);
    for (std::size_t i = 1; i < line.size(); ++i) {
        along[i] = along[i - 1] + std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
    }
    // Keeps the divisions below defined when all points coincide.
    const double total = std::max(along.back(), 1e-9);
    for (std::size_t i = 1; i < line.size(); ++i) {
        const Point a = line[i - 1], b = line[i];
        const double t0 = along[i - 1] / total, t1 = along[i] / total;
        // The half width is sampled at the segment's two ends only, which suits short segments
        // over which it hardly changes.
        const double reach = std::max(half_width(t0), half_width(t1)) + softness + 1.0;
        const double ex = b.x - a.x, ey = b.y - a.y;
        // A segment without length gets f = 0 this way and is drawn as a round dot instead of
        // dividing by zero.
        const double length2 = std::max(ex * ex + ey * ey, 1e-12);
        for (long y = std::lround(std::min(a.y, b.y) - reach);
             y <= std::lround(std::max(a.y, b.y) + reach); ++y) {
            for (long x = std::lround(std::min(a.x, b.x) - reach);
                 x <= std::lround(std::max(a.x, b.x) + reach); ++x) {
                const double px = x + 0.5 - a.x, py = y + 0.5 - a.y;
                // The nearest point of the segment to the pixel; the clamp keeps it between the
                // ends, which rounds the stroke's caps and joints.
                const double f = std::clamp((px * ex + py * ey) / length2, 0.0, 1.0);
                const double d = std::hypot(px - f * ex, py - f * ey);
                const double t = t0 + (t1 - t0) * f;
                // The ramp is centred on the stroke's edge. With a half width of 1 and a softness
                // of 1, d = 0.5 gives 1, d = 1 gives 0.5 and d = 1.5 gives 0. `softness` has to be
                // above 0.
                const double edge = (half_width(t) + 0.5 * softness - d) / softness;
                canvas.put(x, y, density(t) * std::clamp(edge, 0.0, 1.0));
            }
        }
    }
}

// A curve of steps of about one pixel whose direction turns smoothly, scaled and moved to lie
// within [margin, size - margin] of the canvas.
std::vector<Point> wandering_curve(SeededRandom& random, const Canvas& canvas, double length,
                                   double bend, double margin) {
    // At least four steps, so even a very short length gives a curve and not a single point.
    const std::size_t steps = std::max<std::size_t>(4, static_cast<std::size_t>(length));
    double direction = random.between(0.0, two_pi);
    // Dividing by the length spreads the bend over the curve: the constant part turns it by about
    // `bend` radians at most from end to end, whatever its size. The second part is modulated by a
    // sine, so the curve can also swing back.
    const double turn0 = random.between(-bend, bend) / length;
    const double turn1 = random.between(-bend, bend) / length;
    const double period = random.between(0.4, 1.2) * length;
    const double phase = random.between(0.0, two_pi);
    std::vector<Point> line{{0.0, 0.0}};
    for (std::size_t i = 1; i <= steps; ++i) {
        direction += turn0 + turn1 * std::sin(two_pi * i / period + phase);
        const Point last = line.back();
        line.push_back({last.x + std::cos(direction), last.y + std::sin(direction)});
    }
    double x0 = line[0].x, x1 = x0, y0 = line[0].y, y1 = y0;
    for (const Point& p : line) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    const double room_x = canvas.width() - 2.0 * margin, room_y = canvas.height() - 2.0 * margin;
    // The scale is the same for both axes and never above 1, so a curve is shrunk but not
    // stretched. With 128 pixels and a margin of 4 the room is 120, and a curve 160 wide is scaled
    // by 0.75. Twice the margin has to be less than the canvas size, or the scale would not be
    // positive.
    const double fit =
        std::min({1.0, room_x / std::max(x1 - x0, 1e-9), room_y / std::max(y1 - y0, 1e-9)});
    // Where the curve's box lies inside the room is random too.
    const double left = margin + random.unit() * std::max(0.0, room_x - fit * (x1 - x0));
    const double top = margin + random.unit() * std::max(0.0, room_y - fit * (y1 - y0));
    for (Point& p : line) {
        p = {left + fit * (p.x - x0), top + fit * (p.y - y0)};
    }
    return line;
}

// 1 to 5 specks or short fibres, soft-edged.
void draw_dust(SeededRandom& random, Canvas& canvas) {
    // Positions and sizes on both axes are fractions of the width.
    const double size = canvas.width();
    const int items = random.integer(1, 5);
    for (int n = 0; n < items; ++n) {
        const double peak = random.between(0.45, 1.0);
        // About seven items in ten are clumps, the others fibres.
        if (random.unit() < 0.7) {
            // A clump of one to three overlapping blobs.
            const Point centre{size * random.between(0.3, 0.7), size * random.between(0.3, 0.7)};
            // At a width of 128 this gives about 2.6 to 9 pixels; the floor matters on small
            // canvases, where a speck could otherwise slip between the pixel centres.
            const double sigma = std::max(0.6, size * random.between(0.02, 0.07));
            const int blobs = random.integer(1, 3);
            for (int b = 0; b < blobs; ++b) {
                const Point at{centre.x + sigma * random.between(-1.2, 1.2),
                               centre.y + sigma * random.between(-1.2, 1.2)};
                speck(canvas, at, sigma * random.between(0.6, 1.0),
                      sigma * random.between(0.35, 1.0), random.between(0.0, std::numbers::pi),
                      peak * random.between(0.7, 1.0));
            }
        } else {
            // Up to 64 pixels wide the half width stays at 0.3 to 0.8; beyond that it grows with
            // the canvas, to 1.2 to 3.2 at 256.
            const double half_width = random.between(0.3, 0.8) * std::max(1.0, size / 64.0);
            const std::vector<Point> line =
                wandering_curve(random, canvas, size * random.between(0.25, 0.6), 2.5, 0.12 * size);
            // The fibre has its full half width in the middle and half of it at the ends, as the
            // sine is 0 at t = 0 and t = 1.
            stroke(
                canvas, line,
                [&](double t) { return half_width * (0.5 + 0.5 * std::sin(std::numbers::pi * t)); },
                [&](double) { return peak; }, 1.5);
        }
    }
}

// 1 or 2 curves 1 to 3 pixels wide, thinning towards their ends.
void draw_hairs(SeededRandom& random, Canvas& canvas) {
    const double size = canvas.width();
    const int hairs = random.integer(1, 2);
    for (int n = 0; n < hairs; ++n) {
        const double width = random.between(1.0, 3.0);
        const double density = random.between(0.55, 1.0);
        // The length may exceed the canvas width; wandering_curve then shrinks the curve if its
        // box doesn't fit inside the margin of 4 pixels.
        const std::vector<Point> line =
            wandering_curve(random, canvas, size * random.between(0.6, 1.3), 4.0, 4.0);
        // The ends keep 0.65 of the width, and the density swings between 0.7 and 1.0 of its value
        // over one full wave.
        stroke(
            canvas, line,
            [&](double t) { return 0.5 * width * (0.65 + 0.35 * std::sin(std::numbers::pi * t)); },
            [&](double t) { return density * (0.85 + 0.15 * std::sin(two_pi * t)); }, 1.0);
    }
}

// A near-vertical line over most of the height: its position wanders, its width and density vary
// along it, it fades in and out at its ends and has up to three breaks.
void draw_scratch(SeededRandom& random, Canvas& canvas) {
    const double w = canvas.width(), h = canvas.height();
    const double top = h * random.between(0.01, 0.07);
    const double bottom = h * (1.0 - random.between(0.01, 0.07));
    const double x0 = w * random.between(0.35, 0.65);
    const double slant = random.between(-0.03, 0.03);
    double amplitude[3], period[3], phase[3];
    // Three waves are added up, the second and third drawn from ranges a half and a third as large
    // in both amplitude and period, so the finer wobble is also the weaker.
    for (int k = 0; k < 3; ++k) {
        amplitude[k] = w * random.between(0.004, 0.025) / (k + 1);
        period[k] = h * random.between(0.3, 1.5) / (k + 1);
        phase[k] = random.between(0.0, two_pi);
    }
    // The width grows with the square root of the canvas: 1 to 3 pixels at 128, 2 to 6 at 512. It
    // is never below 1 pixel.
    const double base_width = std::max(1.0, random.between(1.0, 3.0) * std::sqrt(w / 128.0));
    const double width_period = h * random.between(0.15, 0.6);
    const double width_phase = random.between(0.0, two_pi);
    const double peak = random.between(0.5, 1.0);
    const double density_period = h * random.between(0.1, 0.5);
    const double density_phase = random.between(0.0, two_pi);
    const int breaks = random.integer(0, 3);
    // Only the first `breaks` entries are set and read. The arrays have to be as long as the
    // largest number of breaks drawn above.
    double break_at[3], break_half[3];
    for (int b = 0; b < breaks; ++b) {
        break_at[b] = random.between(top, bottom);
        break_half[b] = 0.5 * h * random.between(0.01, 0.05);
    }
    const double fade = 0.03 * h;
    for (std::uint32_t py = 0; py < canvas.height(); ++py) {
        const double y = py + 0.5;
        // Rises from 0 to 1 over 3% of the height at either end, 30 rows of 1000, and is 0 beyond
        // top and bottom.
        double presence = std::clamp(std::min(y - top, bottom - y) / fade, 0.0, 1.0);
        for (int b = 0; b < breaks; ++b) {
            // Zero inside a break, then back to full over three rows on either side. Multiplying
            // lets breaks overlap each other and the fades.
            presence *= std::clamp((std::abs(y - break_at[b]) - break_half[b]) / 3.0, 0.0, 1.0);
        }
        if (presence <= 0.0) {
            continue;
        }
        // The slant turns about the middle of the height, so it moves either end by at most 1.5%
        // of the height and leaves the centre where x0 put it.
        double x = x0 + slant * (y - 0.5 * h);
        for (int k = 0; k < 3; ++k) {
            x += amplitude[k] * std::sin(two_pi * y / period[k] + phase[k]);
        }
        const double half_width =
            0.5 * base_width * (0.7 + 0.3 * std::sin(two_pi * y / width_period + width_phase));
        const double density =
            peak * presence * (0.8 + 0.2 * std::sin(two_pi * y / density_period + density_phase));
        // The coverage reaches 0 half a pixel beyond the half width, so two extra pixels on each
        // side are enough even after rounding.
        for (long px = std::lround(x - half_width - 2); px <= std::lround(x + half_width + 2);
             ++px) {
            const double d = std::abs(px + 0.5 - x);
            canvas.put(px, py, density * std::clamp(half_width + 0.5 - d, 0.0, 1.0));
        }
    }
}

std::vector<std::uint8_t> encode_damage(Type type, std::uint32_t width, std::uint32_t height,
                                        const std::string& set_name, std::size_t index) {
    SeededRandom random(set_name, index);
    Canvas canvas(width, height);
    switch (type) {
        case Type::dust:
            draw_dust(random, canvas);
            break;
        case Type::hairs:
            draw_hairs(random, canvas);
            break;
        case Type::scratches:
            draw_scratch(random, canvas);
            break;
    }
    // A faint tint, its strongest channel 1, so the luminance stays close to the coverage.
    double tint[3];
    // Drawn from the same generator after the shapes, so a change in the number of draws for a
    // shape changes the tint as well.
    for (double& t : tint) {
        t = random.between(0.9, 1.0);
    }
    // At least 0.9, so the division below is defined. The strongest channel then equals the
    // coverage and the weakest stays at 0.9 of it or more.
    const double strongest = std::max({tint[0], tint[1], tint[2]});
    const std::string note = "Talvoren film damage " + set_name + " " + std::to_string(index);
    // The callback refers to the canvas and the tint in this function, so it may only be called
    // before encode_rgb_png returns. It fills three bytes per pixel.
    return encode_rgb_png(width, height, note, [&](std::uint32_t y, std::uint8_t* row) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const double v = canvas.at(x, y);
            for (int c = 0; c < 3; ++c) {
                row[x * 3 + c] = to_byte(v * tint[c] / strongest);
            }
        }
    });
}

}  // namespace

std::vector<ImageJob> damage_family_jobs() {
    std::vector<ImageJob> jobs;
    for (std::size_t s = 0; s < damage_formats::sets.size(); ++s) {
        const damage_formats::Set& set = damage_formats::sets[s];
        // The position in the table is taken as the type, so the sets have to stand in the order
        // of Type's enumerators.
        const auto type = static_cast<Type>(s);
        const std::string set_name = std::string(set.key) + "_patch_images";
        // Counts on through all runs of a set, so no two images of a set share a seed. Lengthening
        // an earlier run shifts the index, and with it the content, of every image after it.
        std::size_t index = 0;
        for (std::size_t r = 0; r < set.run_count; ++r) {
            const damage_formats::Run run = set.runs[r];
            for (std::size_t i = 0; i < run.count; ++i, ++index) {
                ImageJob job;
                job.set_name = set_name;
                job.index = index;
                // The width is widened first, so the product is computed in 64 bits.
                job.pixels = std::uint64_t{run.width} * run.height;
                // Captured by value, because the job is called after this loop and its variables
                // are gone.
                job.encode = [type, run, set_name, index] {
                    return encode_damage(type, run.width, run.height, set_name, index);
                };
                jobs.push_back(std::move(job));
            }
        }
    }
    return jobs;
}

}  // namespace talvoren::image_generator
