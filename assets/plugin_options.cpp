/*
 * Keeps five process-wide settings in file-local atomics, each reached only through its own getter
 * and setter. Relaxed ordering makes each load and store whole but orders nothing between
 * settings, so a reader running beside a writer may see one setting already new and another still
 * old.
 */
#include "assets/plugin_options.h"

#include <atomic>

namespace talvoren::plugin_options {
namespace {

// Constant-initialised, so they hold their initial values before any static constructor runs.
constinit std::atomic<bool> input_flag_value{true};
// The three modes read as 0 until their setters run.
constinit std::atomic<std::int32_t> post_overlay_mode_value{0};
constinit std::atomic<std::int32_t> false_colors_overlay_mode_value{0};
constinit std::atomic<bool> input_space_flag_value{false};
constinit std::atomic<std::int32_t> host_mode_value{0};

}  // namespace

bool input_flag() {
    return input_flag_value.load(std::memory_order_relaxed);
}

void set_input_flag(bool value) {
    input_flag_value.store(value, std::memory_order_relaxed);
}

std::int32_t post_overlay_mode() {
    return post_overlay_mode_value.load(std::memory_order_relaxed);
}

void set_post_overlay_mode(std::int32_t value) {
    post_overlay_mode_value.store(value, std::memory_order_relaxed);
}

std::int32_t false_colors_overlay_mode() {
    return false_colors_overlay_mode_value.load(std::memory_order_relaxed);
}

void set_false_colors_overlay_mode(std::int32_t value) {
    // Stored as given, without a range check: readers compare for exact values such as 999 and
    // 1000, so clamping here would change what they select.
    false_colors_overlay_mode_value.store(value, std::memory_order_relaxed);
}

bool input_space_flag() {
    return input_space_flag_value.load(std::memory_order_relaxed);
}

void set_input_space_flag(bool value) {
    input_space_flag_value.store(value, std::memory_order_relaxed);
}

std::int32_t host_mode() {
    return host_mode_value.load(std::memory_order_relaxed);
}

void set_host_mode(std::int32_t value) {
    host_mode_value.store(value, std::memory_order_relaxed);
}

}  // namespace talvoren::plugin_options
