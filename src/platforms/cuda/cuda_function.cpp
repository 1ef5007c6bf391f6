#include "src/platforms/cuda/cuda_function.h"

#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

#include "src/platforms/cuda/cuda_check.h"
#include "src/platforms/cuda/cuda_command_encoder.h"
#include "src/platforms/cuda/library_path.h"

namespace talvoren::cuda {

namespace {

constexpr std::size_t spare_argument_slots = 32;

// Modules are keyed by their path, or by their source text behind a NUL (which no path holds);
// kernels by module key and name, so one name in two modules gives two kernels.
using ModuleKey = std::string;
using KernelKey = std::pair<ModuleKey, std::string>;

struct ModuleCaches {
    std::mutex mutex;
    std::map<const void*, std::map<ModuleKey, CUmodule>> modules;
    std::map<const void*, std::map<KernelKey, CUfunction>> kernels;
};

ModuleCaches& module_caches() {
    static ModuleCaches caches;
    return caches;
}

// Releases the launch event on every way out.
class WaitEvent {
  public:
    explicit WaitEvent(const std::string& kernel_name) {
        check(cudaEventCreate(&stop_), "cudaEventCreate(&stop)", kernel_name);
    }
    ~WaitEvent() { cudaEventDestroy(stop_); }
    WaitEvent(const WaitEvent&) = delete;
    WaitEvent& operator=(const WaitEvent&) = delete;

    cudaEvent_t get() const { return stop_; }

  private:
    cudaEvent_t stop_ = nullptr;
};

}  // namespace

Function::Function(const impl::Command& command, std::string kernel_name, std::string library_path)
    : command_(&command),
      kernel_name_(std::move(kernel_name)),
      library_path_(std::move(library_path)),
      max_threads_per_block_(command.get_max_threads_per_block()) {
    ContextGuard guard(*command_);
    ModuleCaches& caches = module_caches();
    std::unique_lock lock(caches.mutex);
    const void* queue = command_->get_cu_command_queue();

    const std::string path = library_path_.empty() ? default_library_path() : library_path_;
    std::string library_source;
    ModuleKey key = path;
    if (path.empty()) {
        default_library_source(library_source);
        if (library_source.empty()) {
            throw std::runtime_error("Could not find path to CUDA module for '" + kernel_name_ +
                                     "'");
        }
        key = std::string(1, '\0') + library_source;
    }

    auto& kernels = caches.kernels[queue];
    if (const auto found = kernels.find({key, kernel_name_}); found != kernels.end()) {
        kernel_ = found->second;
        guard.pop();
        return;
    }

    CUmodule& module = caches.modules[queue][key];
    if (module == nullptr) {
        CUresult loaded = CUDA_SUCCESS;
        const char* call_text = nullptr;
        if (path.empty()) {
            loaded = cuModuleLoadData(&module, library_source.data());
            call_text = "cuModuleLoadData(&module, library_source.data())";
        } else {
            loaded = cuModuleLoad(&module, path.c_str());
            call_text = "cuModuleLoad(&module, p_path.c_str())";
        }
        if (loaded != CUDA_SUCCESS) {
            module = nullptr;
            throw std::runtime_error(cuda_error_text(loaded, call_text, {}) + " module: " + path);
        }
    }
    if (const CUresult found = cuModuleGetFunction(&kernel_, module, kernel_name_.c_str());
        found != CUDA_SUCCESS) {
        kernel_ = nullptr;
        throw std::runtime_error(
            cuda_error_text(found, "cuModuleGetFunction(&kernel_, module, kernel_name_.c_str())",
                            {}) +
            " kernel: " + kernel_name_);
    }
    kernels[{key, kernel_name_}] = kernel_;
    guard.pop();
}

CommandEncoder::ComputeSize Function::ask_compute_size(std::uint64_t width, std::uint64_t height,
                                                       std::uint64_t depth) const {
    CommandEncoder encoder(*this);
    return encoder.get_compute_size(width, height, depth);
}

void Function::execute(const talvoren::Function::Setup& setup, bool wait_until_completed) const {
    ContextGuard guard(*command_);
    CommandEncoder encoder(*this);
    const CommandEncoder::ComputeSize compute_size = encoder.get_compute_size(setup(encoder));
    std::vector<void*>& arguments = encoder.arguments();
    if (const std::size_t unset = encoder.first_unset_argument(); unset < arguments.size()) {
        throw std::runtime_error("Argument " + std::to_string(unset) + " of kernel " +
                                 kernel_name_ + " is not set");
    }
    // Null entries past the last argument: a kernel that takes more arguments than were set
    // meets a null entry, which the launch refuses, instead of reading past the array.
    arguments.resize(arguments.size() + spare_argument_slots, nullptr);
    std::optional<WaitEvent> stop;
    if (wait_until_completed) {
        stop.emplace(kernel_name_);
    }
    check(cuLaunchKernel(kernel_, static_cast<unsigned>(compute_size.grid.width),
                         static_cast<unsigned>(compute_size.grid.height),
                         static_cast<unsigned>(compute_size.grid.depth),
                         static_cast<unsigned>(compute_size.block.width),
                         static_cast<unsigned>(compute_size.block.height),
                         static_cast<unsigned>(compute_size.block.depth), 0,
                         command_->get_cu_command_queue(), arguments.data(), nullptr),
          "cuLaunchKernel( kernel_, compute_size.grid.width, compute_size.grid.height, "
          "compute_size.grid.depth, compute_size.block.width, compute_size.block.height, "
          "compute_size.block.depth, 0, command_->get_cu_command_queue(), encoder->args_.data(), "
          "nullptr)",
          kernel_name_);
    if (stop) {
        // The event follows the launch on the command queue itself, so waiting for it waits
        // for the kernel.
        check(cudaEventRecord(stop->get(), command_->get_cu_command_queue()),
              "cudaEventRecord(stop, command_->get_cu_command_queue())", kernel_name_);
        check(cudaEventSynchronize(stop->get()), "cudaEventSynchronize(stop)", kernel_name_);
    }
    guard.pop();
}

}  // namespace talvoren::cuda

namespace talvoren {

Function::Function(const void* command_queue, const std::string& kernel_name,
                   bool wait_until_completed, const std::string& library_path)
    : Command(command_queue, wait_until_completed),
      impl_(std::make_shared<cuda::Function>(command(), kernel_name, library_path)) {}

Function::~Function() = default;

std::int64_t Function::get_max_threads_per_block() const {
    return impl_->get_max_threads_per_block();
}

CommandEncoder::ComputeSize Function::ask_compute_size(const Texture& texture) const {
    return ask_compute_size(encoder_size_from_texture(texture));
}

CommandEncoder::ComputeSize Function::ask_compute_size(const CommandEncoder::Size& size) const {
    return ask_compute_size(size.width, size.height, size.depth);
}

CommandEncoder::ComputeSize Function::ask_compute_size(std::uint64_t width, std::uint64_t height,
                                                       std::uint64_t depth) const {
    return impl_->ask_compute_size(width, height, depth);
}

void Function::execute(const Setup& setup) {
    impl_->execute(setup, get_wait_until_completed());
}

const std::string& Function::get_name() const {
    return impl_->get_name();
}

const std::string& Function::get_library_path() const {
    return impl_->get_library_path();
}

}  // namespace talvoren
