#pragma once

#include <string>
#include <system_error>

// The value every fallible, non-throwing operation returns. A code of 0 means success; any other
// code is a failure whose message is the caller's text or, when that is empty, the category's.
//
// Codes in use: 0 success, 300 unsupported image or format, 400 an exception's or system error's
// text, 500 a program that could not be started, 602 not found, 603 a GPU transfer that cannot be
// made, 604 read-only store or undecodable data, 605 missing file or folder, or missing access.

namespace talvoren {

class ErrorCategory : public std::error_category {
  public:
    const char* name() const noexcept override;
    std::string message(int value) const override;
    // Compares values only: a condition of this category matches any code with the same value.
    bool equivalent(const std::error_code& code, int condition) const noexcept override;
};

// The one category instance of the process.
const ErrorCategory& error_category();

std::error_code make_error_code(int value) noexcept;

class Error {
  public:
    // Success: code 0, empty message.
    Error();
    Error(std::error_code code, std::string message);

    int value() const noexcept { return code_.value(); }
    const std::error_code& code() const noexcept { return code_; }
    // The stored message, or the category's text for the code when none was stored.
    std::string message() const;
    // True when the operation failed.
    explicit operator bool() const noexcept { return code_.value() != 0; }

  private:
    std::error_code code_;
    std::string message_;
};

// printf-style formatting into 1023 characters at most (longer output is cut), prefixed with
// "Talvoren error: ".
std::string format_error_message(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same formatting without the prefix.
std::string format_message(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace talvoren
