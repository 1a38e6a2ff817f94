#pragma once
// Internal: the colliders' boxes in bounding-volume trees, two a layer (triggers and the rest).
// Pairs are searched only between trees that can report: layers that meet, at least one side
// a trigger. A crowd on a layer that ignores itself (the squad) so costs its own leaf updates
// and a search against the few triggers it meets, nothing per neighbour.
//
// Leaves are kept a margin larger than their boxes, and stretched ahead of a moving box by a
// few frames of its motion, so a collider on the run moves its leaf only every few frames;
// callers test candidates again on exact boxes.

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics/LayerMatrix.h"

namespace platform::detail {

// Where a collider's box lives in the broadphase.
struct BroadphaseLeaf {
    btDbvtNode* node = nullptr;
    int tree = -1;
};

class LayerBroadphase {
public:
    static constexpr float kMargin = 0.3f;
    // How many frames of motion a moved leaf reaches ahead, and at most how far.
    static constexpr float kLookAheadFrames = 4.0f;
    static constexpr float kMaxLookAhead = 2.0f;
    static constexpr int kReinsertLevels = 3;

    LayerBroadphase();
    LayerBroadphase(const LayerBroadphase&) = delete;
    LayerBroadphase& operator=(const LayerBroadphase&) = delete;

    // `data` comes back in pairs and query results.
    void Insert(BroadphaseLeaf& leaf, int layer, bool trigger, const btVector3& min,
                const btVector3& max, void* data);
    void Remove(BroadphaseLeaf& leaf);
    // `motion`: how far the box went since its last move.
    void Move(BroadphaseLeaf& leaf, const btVector3& min, const btVector3& max,
              const btVector3& motion);

    // Every pair of leaves whose boxes meet, on layers that meet, with a trigger on at least
    // one side; each pair once.
    void FindTriggerPairs(const LayerMatrix& matrix, std::vector<std::pair<void*, void*>>& out);
    // The data of every leaf on the mask's layers whose box meets the given one.
    void Query(const btVector3& min, const btVector3& max, LayerMask mask,
               std::vector<void*>& out) const;

private:
    static constexpr int kTrees = LayerMatrix::kLayers * 2;
    static int TreeOf(int layer, bool trigger) { return layer * 2 + (trigger ? 1 : 0); }

    std::array<btDbvt, kTrees> trees_;
    mutable btNodeStack stack_;
};

}  // namespace platform::detail
