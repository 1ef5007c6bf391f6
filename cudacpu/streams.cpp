/*
 * Keeps streams and events as entries in two handle tables, each tied to the context that was
 * current when it was made, and implements the runtime and driver calls on them. Synchronize,
 * query and wait calls only check that their handles are live; none of them blocks. Recording an
 * event stores a steady clock reading, and the elapsed time is the difference of two such
 * readings. Runtime and driver calls share the tables, so a stream created through one can be
 * destroyed through the other. Runtime calls pass their errors through fail, while driver calls
 * return the code directly.
 */
#include "cudacpu/streams.h"

#include <chrono>
#include <memory>
#include <mutex>

#include "cudacpu/contexts.h"
#include "cudacpu/handles.h"
#include "cudacpu/hooks.h"
#include "cudacpu/runtime_errors.h"

namespace cudacpu {
namespace {

struct Stream {
    CUcontext context;
};

// The mutex guards recorded and time. The context is set before the event enters the table and
// does not change afterwards, so it is read without the lock.
struct Event {
    CUcontext context;
    std::mutex mutex;
    bool recorded = false;
    std::chrono::steady_clock::time_point time;
};

HandleTable<Stream>& streams() {
    // Allocated once and never deleted, so calls made while static objects are being destroyed at
    // exit still find a valid table.
    static auto& table = *new HandleTable<Stream>(5);
    return table;
}

HandleTable<Event>& events() {
    static auto& table = *new HandleTable<Event>(6);
    return table;
}

// These three values are accepted without a table entry, so callers test for them before looking a
// handle up.
bool is_default_stream(CUstream stream) {
    return stream == nullptr || stream == CU_STREAM_LEGACY || stream == CU_STREAM_PER_THREAD;
}

}  // namespace

bool usable_stream(CUstream stream) {
    if (is_default_stream(stream)) {
        return runtime_context() != nullptr;
    }
    return streams().find(stream) != nullptr;
}

void destroy_context_streams(CUcontext context) {
    // A call that already holds a shared_ptr to an entry keeps that object alive; later lookups of
    // the handle fail.
    streams().remove_if([context](const Stream& s) { return s.context == context; });
    events().remove_if([context](const Event& e) { return e.context == context; });
}

std::size_t stream_count() {
    return streams().size();
}
std::size_t event_count() {
    return events().size();
}

}  // namespace cudacpu

using cudacpu::testing::Call;

// ---- runtime API: streams ----

cudaError_t cudaStreamCreateWithFlags(cudaStream_t* stream, unsigned int /*flags*/) {
    // An injected failure returns before the arguments are looked at, so the output handle stays
    // unwritten.
    if (const int e = cudacpu::intercept(Call::stream_create)) {
        return cudacpu::fail(static_cast<cudaError_t>(e));
    }
    if (stream == nullptr) {
        return cudacpu::fail(cudaErrorInvalidValue);
    }
    const CUcontext context = cudacpu::runtime_context();
    if (context == nullptr) {
        return cudacpu::fail(cudaErrorContextIsDestroyed);
    }
    *stream = cudacpu::streams().add<cudaStream_t>(
        std::make_shared<cudacpu::Stream>(cudacpu::Stream{context}));
    return cudaSuccess;
}

cudaError_t cudaStreamCreate(cudaStream_t* stream) {
    return cudaStreamCreateWithFlags(stream, cudaStreamDefault);
}

cudaError_t cudaStreamDestroy(cudaStream_t stream) {
    if (const int e = cudacpu::intercept(Call::stream_destroy)) {
        return cudacpu::fail(static_cast<cudaError_t>(e));
    }
    // A handle that is not in the table, for example because its context was destroyed, is
    // reported as invalid.
    return cudacpu::streams().remove(stream) != nullptr
               ? cudaSuccess
               : cudacpu::fail(cudaErrorInvalidResourceHandle);
}

cudaError_t cudaStreamSynchronize(cudaStream_t stream) {
    return cudacpu::usable_stream(stream) ? cudaSuccess
                                          : cudacpu::fail(cudaErrorInvalidResourceHandle);
}

cudaError_t cudaStreamQuery(cudaStream_t stream) {
    // Never answers "not ready": a usable stream is reported as finished.
    return cudaStreamSynchronize(stream);
}

cudaError_t cudaStreamWaitEvent(cudaStream_t stream, cudaEvent_t event, unsigned int /*flags*/) {
    // The event only has to exist; one that was never recorded is accepted too.
    if (!cudacpu::usable_stream(stream) || cudacpu::events().find(event) == nullptr) {
        return cudacpu::fail(cudaErrorInvalidResourceHandle);
    }
    return cudaSuccess;
}

// ---- runtime API: events ----

cudaError_t cudaEventCreateWithFlags(cudaEvent_t* event, unsigned int /*flags*/) {
    if (const int e = cudacpu::intercept(Call::event_create)) {
        return cudacpu::fail(static_cast<cudaError_t>(e));
    }
    if (event == nullptr) {
        return cudacpu::fail(cudaErrorInvalidValue);
    }
    const CUcontext context = cudacpu::runtime_context();
    if (context == nullptr) {
        return cudacpu::fail(cudaErrorContextIsDestroyed);
    }
    // Built in place because the mutex makes an Event neither copyable nor movable. The context is
    // filled in before add, after which other threads can find the event.
    auto created = std::make_shared<cudacpu::Event>();
    created->context = context;
    *event = cudacpu::events().add<cudaEvent_t>(std::move(created));
    return cudaSuccess;
}

cudaError_t cudaEventCreate(cudaEvent_t* event) {
    return cudaEventCreateWithFlags(event, cudaEventDefault);
}

cudaError_t cudaEventDestroy(cudaEvent_t event) {
    return cudacpu::events().remove(event) != nullptr
               ? cudaSuccess
               : cudacpu::fail(cudaErrorInvalidResourceHandle);
}

cudaError_t cudaEventRecord(cudaEvent_t event, cudaStream_t stream) {
    if (const int e = cudacpu::intercept(Call::event_record)) {
        return cudacpu::fail(static_cast<cudaError_t>(e));
    }
    // The shared_ptr keeps the event and its mutex alive if another thread destroys the handle
    // during this call.
    const std::shared_ptr<cudacpu::Event> found = cudacpu::events().find(event);
    if (found == nullptr || !cudacpu::usable_stream(stream)) {
        return cudacpu::fail(cudaErrorInvalidResourceHandle);
    }
    std::lock_guard lock(found->mutex);
    // Both fields change under one lock, so a reader that sees recorded set also sees a matching
    // time. Recording again replaces the earlier time.
    found->recorded = true;
    found->time = std::chrono::steady_clock::now();
    return cudaSuccess;
}

cudaError_t cudaEventSynchronize(cudaEvent_t event) {
    if (const int e = cudacpu::intercept(Call::event_synchronize)) {
        return cudacpu::fail(static_cast<cudaError_t>(e));
    }
    // Succeeds for a live event whether or not it was ever recorded.
    return cudacpu::events().find(event) != nullptr ? cudaSuccess
                                                    : cudacpu::fail(cudaErrorInvalidResourceHandle);
}

cudaError_t cudaEventQuery(cudaEvent_t event) {
    return cudacpu::events().find(event) != nullptr ? cudaSuccess
                                                    : cudacpu::fail(cudaErrorInvalidResourceHandle);
}

// Gives fractional milliseconds: a start recorded at 10 ms and an end at 12.5 ms give 2.5, and
// swapping the two gives -2.5. The output is written only on success.
cudaError_t cudaEventElapsedTime(float* milliseconds, cudaEvent_t start, cudaEvent_t end) {
    if (milliseconds == nullptr) {
        return cudacpu::fail(cudaErrorInvalidValue);
    }
    const std::shared_ptr<cudacpu::Event> first = cudacpu::events().find(start);
    const std::shared_ptr<cudacpu::Event> last = cudacpu::events().find(end);
    if (first == nullptr || last == nullptr) {
        return cudacpu::fail(cudaErrorInvalidResourceHandle);
    }
    // Each time is copied out under its own event's lock, and the two locks are never held
    // together. Two threads passing the same pair in opposite order therefore cannot deadlock, and
    // passing one event as both start and end does not lock its mutex twice.
    std::chrono::steady_clock::time_point from;
    std::chrono::steady_clock::time_point to;
    {
        std::lock_guard lock(first->mutex);
        if (!first->recorded) {
            return cudacpu::fail(cudaErrorInvalidResourceHandle);
        }
        from = first->time;
    }
    {
        std::lock_guard lock(last->mutex);
        if (!last->recorded) {
            return cudacpu::fail(cudaErrorInvalidResourceHandle);
        }
        to = last->time;
    }
    *milliseconds = std::chrono::duration<float, std::milli>(to - from).count();
    return cudaSuccess;
}

// ---- driver API: streams ----

CUresult cuStreamGetCtx(CUstream stream, CUcontext* context) {
    if (const int e = cudacpu::intercept(Call::stream_get_ctx)) {
        return static_cast<CUresult>(e);
    }
    if (context == nullptr) {
        return CUDA_ERROR_INVALID_VALUE;
    }
    if (cudacpu::is_default_stream(stream)) {
        // A default stream has no stored context, so the calling thread's current one is the
        // answer, and it is checked before the output is written.
        CUcontext current = nullptr;
        cuCtxGetCurrent(&current);
        if (cudacpu::context_device(current) < 0) {
            return CUDA_ERROR_INVALID_CONTEXT;
        }
        *context = current;
        return CUDA_SUCCESS;
    }
    // A created stream reports the context it was made in, even when another one is current.
    const std::shared_ptr<cudacpu::Stream> found = cudacpu::streams().find(stream);
    if (found == nullptr) {
        return CUDA_ERROR_INVALID_HANDLE;
    }
    *context = found->context;
    return CUDA_SUCCESS;
}

CUresult cuStreamDestroy(CUstream stream) {
    // Uses the same hook as cudaStreamDestroy, so a failure injected for stream_destroy hits
    // whichever of the two is called first.
    if (const int e = cudacpu::intercept(Call::stream_destroy)) {
        return static_cast<CUresult>(e);
    }
    return cudacpu::streams().remove(stream) != nullptr ? CUDA_SUCCESS : CUDA_ERROR_INVALID_HANDLE;
}

CUresult cuStreamSynchronize(CUstream stream) {
    return cudacpu::usable_stream(stream) ? CUDA_SUCCESS : CUDA_ERROR_INVALID_HANDLE;
}
