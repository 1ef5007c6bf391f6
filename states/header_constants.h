#pragma once

#include <string>
#include <vector>

// Constants of the state model that the parameter contexts and kernels share. They have
// internal linkage on purpose: each source file builds its own copy before its own statics,
// so a static initialiser of that file may read them whatever the order between files.

namespace talvoren::states {

const std::string base64_chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Row-major 4x4 matrices between ACEScg and linear Rec.709 primaries.
const std::vector<float> ap1_to_rec709 = {1.705051f,     -0.62179214f, -0.083258875f, 0.0f,  //
                                          -0.13025641f,  1.1408048f,   -0.010548319f, 0.0f,  //
                                          -0.024003357f, -0.12896897f, 1.1529723f,    0.0f,  //
                                          0.0f,          0.0f,         0.0f,          1.0f};
const std::vector<float> rec709_to_ap1 = {0.6130974f,   0.33952314f, 0.047379453f, 0.0f,  //
                                          0.07019372f,  0.9163539f,  0.013452398f, 0.0f,  //
                                          0.020615593f, 0.10956977f, 0.86981463f,  0.0f,  //
                                          0.0f,         0.0f,        0.0f,         1.0f};

// Labels of the preset kinds 0 and 1.
const std::vector<std::string> film_kind_labels = {"Cinematic", "Photo"};

// Choice tables: a choice's selected index picks the value at that index.
const std::vector<int> color_mode_values = {0, 1};
const std::vector<std::string> color_mode_labels = {"Normal", "Luma"};
const std::vector<int> perforation_mode_values = {0, 1, 2};
const std::vector<std::string> perforation_mode_labels = {"Negative", "Positive", "OFF"};
const std::vector<int> orientation_values = {0, 1};
const std::vector<std::string> orientation_labels = {"Vertical", "Horizontal"};
const std::vector<int> lut_size_values = {0, 1};
const std::vector<std::string> lut_size_labels = {"Small (17x17x17)", "Normal (33x33x33)"};
// The index is the chart.
const std::vector<std::string> color_chart_labels = {"SG140, R0 (Orvik Lab)",
                                                     "SG96, R0 (Orvik Lab)", "CC24 Passport"};

}  // namespace talvoren::states
