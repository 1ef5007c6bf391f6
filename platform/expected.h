#pragma once

#include <stdexcept>
#include <utility>
#include <variant>

#include "platform/error.h"

namespace talvoren {

// Either a value or the Error that stood in its way. Unlike Error, it tests true on success,
// as an "expected" value does.
template <class T>
class Expected {
  public:
    Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Expected(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool has_value() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return has_value(); }

    // Reading the value of a failed result throws with the error's message.
    T& value() & { return checked_value(*this); }
    const T& value() const& { return checked_value(*this); }
    T&& value() && { return std::move(checked_value(*this)); }

    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // The error of a failed result; success when a value is held.
    Error error() const { return has_value() ? Error() : std::get<1>(state_); }

  private:
    template <class Self>
    static auto& checked_value(Self& self) {
        if (!self.has_value()) {
            throw std::runtime_error(std::get<1>(self.state_).message());
        }
        return std::get<0>(self.state_);
    }

    std::variant<T, Error> state_;
};

}  // namespace talvoren
