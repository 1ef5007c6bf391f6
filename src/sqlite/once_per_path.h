#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace talvoren::sqlite {

// Runs a piece of work at most once per database path for the life of the process. A second
// caller on the same path waits until the first run has finished and then skips it. The work
// must not throw: a run that throws would be retried by the next caller.
class OncePerPath {
  public:
    void run(const std::string& path, const std::function<void()>& work) {
        std::once_flag* flag = nullptr;
        {
            const std::lock_guard lock(mutex_);
            flag = &flags_[path];
        }
        // Outside the map's lock, so that syncing one file holds up no other.
        std::call_once(*flag, work);
    }

  private:
    std::mutex mutex_;
    // Map nodes never move, so a flag stays where it was made.
    std::map<std::string, std::once_flag> flags_;
};

}  // namespace talvoren::sqlite
