#include "platform/error.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace talvoren {

namespace {

constexpr std::size_t format_buffer_size = 1024;

std::string format_into_buffer(const char* format, std::va_list args) {
    char buffer[format_buffer_size] = {};
    std::vsnprintf(buffer, sizeof buffer, format, args);
    return buffer;
}

}  // namespace

const char* ErrorCategory::name() const noexcept {
    return "Talvoren";
}

std::string ErrorCategory::message(int value) const {
    switch (value) {
        case 0:
            return "OK";
        case 300:
            return "Not supported format";
        default:
            return "Unknown error";
    }
}

bool ErrorCategory::equivalent(const std::error_code& code, int condition) const noexcept {
    return code.value() == condition;
}

const ErrorCategory& error_category() {
    static const ErrorCategory category;
    return category;
}

std::error_code make_error_code(int value) noexcept {
    return {value, error_category()};
}

Error::Error() : code_(make_error_code(0)) {}

Error::Error(std::error_code code, std::string message)
    : code_(code), message_(std::move(message)) {}

std::string Error::message() const {
    return message_.empty() ? code_.category().message(code_.value()) : message_;
}

std::string format_error_message(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string text = format_into_buffer(format, args);
    va_end(args);
    return "Talvoren error: " + text;
}

std::string format_message(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string text = format_into_buffer(format, args);
    va_end(args);
    return text;
}

}  // namespace talvoren
