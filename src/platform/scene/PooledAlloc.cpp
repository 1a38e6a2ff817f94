#include "platform/scene/PooledAlloc.h"

#include <algorithm>

namespace platform {

namespace {

constexpr std::size_t kMostChunkBlocks = 4096;

}  // namespace

BlockPool::BlockPool(std::size_t blockSize, std::size_t alignment)
    : blockSize_(std::max(blockSize, sizeof(FreeBlock))),
      alignment_(std::max(alignment, alignof(FreeBlock))) {
    // Every block of a chunk keeps the alignment of the first.
    blockSize_ = (blockSize_ + alignment_ - 1) / alignment_ * alignment_;
}

void* BlockPool::Allocate() {
    const std::lock_guard lock(mutex_);
    if (free_ != nullptr) {
        FreeBlock* block = free_;
        free_ = block->next;
        return block;
    }
    if (carveLeft_ == 0) {
        // Chunks double up to a few thousand blocks: a type made a few times takes little
        // memory, a crowd's types take few chunks.
        const std::size_t blocks = nextChunkBlocks_;
        nextChunkBlocks_ = std::min(nextChunkBlocks_ * 2, kMostChunkBlocks);
        auto* chunk = static_cast<std::byte*>(
            ::operator new[](blocks* blockSize_, std::align_val_t{alignment_}));
        chunks_.emplace_back(chunk, ChunkDeleter{alignment_});
        carve_ = chunk;
        carveLeft_ = blocks;
    }
    void* block = carve_;
    carve_ += blockSize_;
    --carveLeft_;
    return block;
}

void BlockPool::Free(void* block) noexcept {
    if (block == nullptr) {
        return;
    }
    const std::lock_guard lock(mutex_);
    free_ = new (block) FreeBlock{free_};
}

}  // namespace platform
