// Handle tables. Every handle is a fresh number that is never given out twice in a process, so a
// stale or foreign handle is recognised instead of reaching freed memory.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace cudacpu {

// The tables and every other registry of the library are made once and never destroyed, so that
// objects released during process exit, in whatever order, still find them.

// Objects behind opaque pointer handles (contexts, streams, events, arrays, modules, functions).
// The handle value is id * 16 + tag, so handles of different kinds never coincide and none is
// 0, 1 or 2 (the special stream values).
template <typename T>
class HandleTable {
  public:
    explicit HandleTable(std::uintptr_t tag) : tag_(tag) {}

    template <typename Handle>
    Handle add(std::shared_ptr<T> object) {
        std::lock_guard lock(mutex_);
        const std::uintptr_t value = next_id_++ * 16 + tag_;
        objects_.emplace(value, std::move(object));
        return reinterpret_cast<Handle>(value);
    }

    template <typename Handle>
    std::shared_ptr<T> find(Handle handle) const {
        std::lock_guard lock(mutex_);
        const auto it = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
        return it == objects_.end() ? nullptr : it->second;
    }

    template <typename Handle>
    std::shared_ptr<T> remove(Handle handle) {
        std::lock_guard lock(mutex_);
        const auto it = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == objects_.end()) {
            return nullptr;
        }
        std::shared_ptr<T> object = std::move(it->second);
        objects_.erase(it);
        return object;
    }

    // Removes every object the predicate selects.
    template <typename Predicate>
    void remove_if(Predicate predicate) {
        std::lock_guard lock(mutex_);
        std::erase_if(objects_, [&](const auto& entry) { return predicate(*entry.second); });
    }

    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return objects_.size();
    }

  private:
    const std::uintptr_t tag_;
    mutable std::mutex mutex_;
    std::uintptr_t next_id_ = 1;
    std::unordered_map<std::uintptr_t, std::shared_ptr<T>> objects_;
};

// Texture and surface objects, looked up on every sample: ids index a two-level table read
// without a lock. Slots are never reused; a destroyed object's slot reads as empty.
template <typename T>
class ObjectTable {
  public:
    ObjectTable() = default;
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;
    ~ObjectTable() {
        for (auto& chunk : chunks_) {
            Chunk* c = chunk.load();
            if (c != nullptr) {
                for (auto& slot : *c) {
                    delete slot.load();
                }
                delete c;
            }
        }
    }

    // 0 when the table is full.
    std::uint64_t add(std::unique_ptr<T> object) {
        std::lock_guard lock(mutex_);
        const std::uint64_t id = next_id_;
        const std::uint64_t chunk_index = id / chunk_size;
        if (chunk_index >= chunk_count) {
            return 0;
        }
        Chunk* chunk = chunks_[chunk_index].load();
        if (chunk == nullptr) {
            chunk = new Chunk{};
            chunks_[chunk_index].store(chunk, std::memory_order_release);
        }
        (*chunk)[id % chunk_size].store(object.release(), std::memory_order_release);
        ++next_id_;
        ++live_;
        return id;
    }

    const T* find(std::uint64_t id) const {
        if (id >= chunk_size * chunk_count) {
            return nullptr;
        }
        const Chunk* chunk = chunks_[id / chunk_size].load(std::memory_order_acquire);
        return chunk == nullptr ? nullptr
                                : (*chunk)[id % chunk_size].load(std::memory_order_acquire);
    }

    bool remove(std::uint64_t id) {
        std::lock_guard lock(mutex_);
        if (id == 0 || id >= next_id_) {
            return false;
        }
        T* object = (*chunks_[id / chunk_size].load())[id % chunk_size].exchange(nullptr);
        if (object == nullptr) {
            return false;
        }
        delete object;
        --live_;
        return true;
    }

    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return live_;
    }

  private:
    static constexpr std::uint64_t chunk_size = 4096;
    static constexpr std::uint64_t chunk_count = 65536;
    using Chunk = std::array<std::atomic<T*>, chunk_size>;

    mutable std::mutex mutex_;
    std::uint64_t next_id_ = 1;
    std::size_t live_ = 0;
    std::array<std::atomic<Chunk*>, chunk_count> chunks_{};
};

}  // namespace cudacpu
