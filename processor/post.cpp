#include "processor/post.h"

namespace talvoren::processor {

Post::Post(const void* command_queue, const Texture& source, const Texture& destination,
           bool wait_until_completed, const std::string& library_path)
    : Filter(command_queue, source, destination, wait_until_completed, library_path) {
    name = "Post Filter";
}

}  // namespace talvoren::processor
