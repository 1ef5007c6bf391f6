#pragma once

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <functional>

namespace talvoren::test {

// Well under what a host gives the threads it runs actions on, and far under what a parser that
// recursed once per level of a deeply nested input would need. AddressSanitizer's red zones make
// every frame several times larger, so its builds allow four times as much.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::size_t small_stack_bytes = 4 * 512 * 1024;
#else
inline constexpr std::size_t small_stack_bytes = 512 * 1024;
#endif

// Runs `body` to its end on a thread with a stack of small_stack_bytes.
inline void run_on_small_stack(const std::function<void()>& body) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, small_stack_bytes), 0);
    pthread_t thread;
    const auto run = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    const int created =
        pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&body));
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(created, 0);
    pthread_join(thread, nullptr);
}

}  // namespace talvoren::test
