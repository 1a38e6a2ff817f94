#pragma once
// MakePooled<T>(args...): std::make_shared, but the object (with its counts) comes from a pool
// of blocks kept for its type alone.
//
// Scene objects and components are made this way. A crowd made one soldier after another then
// has its renderers side by side in memory, its transforms side by side, its soldiers side by
// side, instead of each soldier's objects and components interleaved (about 900 bytes from one
// renderer to the next). The frame's walks over a crowd read far fewer lines and pages, which
// counts most where nothing can ask for memory ahead of time (WebAssembly has no prefetch).
//
// A freed block is the next one handed out (a bullet's place goes to the next bullet). Pools
// keep their memory for the next objects of their type and live until the process ends.
// Under AddressSanitizer every object comes from the ordinary heap, so that a use after free
// is still caught.

#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define SQUADRUSH_POOLS_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SQUADRUSH_POOLS_OFF 1
#endif
#endif

namespace platform {

// Fixed-size blocks carved from chunks that grow with the pool; freed blocks are handed out
// again first, the most recently freed first.
class BlockPool {
public:
    BlockPool(std::size_t blockSize, std::size_t alignment);
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    void* Allocate();
    void Free(void* block) noexcept;

    std::size_t blockSize() const { return blockSize_; }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    struct ChunkDeleter {
        std::size_t alignment;
        void operator()(std::byte* chunk) const noexcept {
            ::operator delete[](chunk, std::align_val_t{alignment});
        }
    };

    std::mutex mutex_;
    std::size_t blockSize_;
    std::size_t alignment_;
    FreeBlock* free_ = nullptr;
    std::byte* carve_ = nullptr;  // the next never-used block of the newest chunk
    std::size_t carveLeft_ = 0;
    std::size_t nextChunkBlocks_ = 16;
    std::vector<std::unique_ptr<std::byte[], ChunkDeleter>> chunks_;
};

// The pool of blocks for objects of type T (shared by types of the same size and alignment
// would mix them again, so each type has its own). Never destroyed: a shared pointer released
// while statics are torn down still returns its block.
template <typename T>
BlockPool& PoolFor() {
    static BlockPool& pool = *new BlockPool(sizeof(T), alignof(T));
    return pool;
}

// An allocator over PoolFor<T>: what std::allocate_shared needs to place an object and its
// counts in one block.
template <typename T>
class PoolAllocator {
public:
    using value_type = T;
    PoolAllocator() = default;
    template <typename U>
    PoolAllocator(const PoolAllocator<U>& /*other*/) noexcept {}

    T* allocate(std::size_t count) {
        if (count != 1) {
            return std::allocator<T>{}.allocate(count);
        }
        return static_cast<T*>(PoolFor<T>().Allocate());
    }
    void deallocate(T* block, std::size_t count) noexcept {
        if (count != 1) {
            std::allocator<T>{}.deallocate(block, count);
            return;
        }
        PoolFor<T>().Free(block);
    }
    template <typename U>
    bool operator==(const PoolAllocator<U>& /*other*/) const noexcept {
        return true;
    }
};

template <typename T, typename... Args>
std::shared_ptr<T> MakePooled(Args&&... args) {
#ifdef SQUADRUSH_POOLS_OFF
    return std::make_shared<T>(std::forward<Args>(args)...);
#else
    return std::allocate_shared<T>(PoolAllocator<T>{}, std::forward<Args>(args)...);
#endif
}

}  // namespace platform
