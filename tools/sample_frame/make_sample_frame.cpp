// Writes the sample input frame: a dark night scene with bright lights and specular
// highlights, 32-bit float RGBA with scene values well above 1, as OpenEXR.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Light {
    float x, y;     // centre in pixels
    float radius;   // core radius in pixels
    float r, g, b;  // emitted colour, scene-referred
};

// Deterministic hash noise, so every build writes the same frame.
float hash_noise(int x, int y) {
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

void add(cv::Vec4f& px, float r, float g, float b) {
    px[2] += r;  // OpenCV keeps BGRA order
    px[1] += g;
    px[0] += b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.exr>\n", argv[0]);
        return 2;
    }
    setenv("OPENCV_IO_ENABLE_OPENEXR", "1", 1);

    const std::vector<Light> lights = {
        {300, 260, 10, 12.0f, 9.0f, 5.0f},   // warm street lamp
        {520, 250, 7, 9.0f, 7.5f, 4.0f},     // second lamp further away
        {1380, 300, 14, 4.0f, 6.0f, 16.0f},  // cold neon sign
        {1640, 700, 5, 20.0f, 2.0f, 1.5f},   // red tail light
        {1700, 700, 5, 20.0f, 2.0f, 1.5f},   // its pair
        {960, 180, 22, 3.0f, 3.0f, 3.2f},    // moon behind haze
    };

    cv::Mat frame(kHeight, kWidth, CV_32FC4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            cv::Vec4f px(0, 0, 0, 1);
            // Night sky fading into a darker street, with a little texture.
            const float v = static_cast<float>(y) / kHeight;
            const float base = 0.015f + 0.03f * (1.0f - v) + 0.01f * hash_noise(x, y);
            add(px, base * 0.8f, base * 0.9f, base * 1.3f);
            // A wet street that reflects the lights as streaks below the horizon.
            const bool street = y > 760;
            for (const Light& l : lights) {
                const float dx = static_cast<float>(x) - l.x;
                const float dy = static_cast<float>(y) - l.y;
                const float d = std::sqrt(dx * dx + dy * dy);
                const float core = d < l.radius ? 1.0f : 0.0f;
                const float halo = 0.02f * l.radius * l.radius / (d * d + l.radius * l.radius);
                add(px, l.r * (core + halo), l.g * (core + halo), l.b * (core + halo));
                if (street) {
                    const float ry = 1520.0f - l.y;  // mirror line at y = 760
                    const float sx = std::exp(-dx * dx / (2.0f * l.radius * l.radius));
                    const float sy = std::exp(-std::abs(static_cast<float>(y) - ry) / 140.0f);
                    const float streak = 0.25f * sx * sy;
                    add(px, l.r * streak, l.g * streak, l.b * streak);
                }
            }
            // Specular glints on a car roof: small, very bright, near white.
            if (y > 640 && y < 646 && x > 1560 && x < 1780 && (x / 9) % 5 == 0) {
                add(px, 6.0f, 6.0f, 5.5f);
            }
            frame.at<cv::Vec4f>(y, x) = px;
        }
    }

    if (!cv::imwrite(argv[1], frame)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
