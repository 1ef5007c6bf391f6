#pragma once

namespace talvoren {

enum class LogLevel { debug, info, warning, error };

// The plug-in's logger. The released plug-in writes no log, so the body is empty; the printf
// format is still checked by the compiler at every call.
[[gnu::format(printf, 2, 3)]] inline void log_message(LogLevel, const char*, ...) {}

}  // namespace talvoren
