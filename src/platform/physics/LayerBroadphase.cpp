#include "platform/physics/LayerBroadphase.h"

namespace platform::detail {

namespace {

struct PairCollector final : btDbvt::ICollide {
    explicit PairCollector(std::vector<std::pair<void*, void*>>& out) : out(out) {}
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        out.emplace_back(a->data, b->data);
    }
    std::vector<std::pair<void*, void*>>& out;
};

struct LeafCollector final : btDbvt::ICollide {
    explicit LeafCollector(std::vector<void*>& out) : out(out) {}
    void Process(const btDbvtNode* leaf) override { out.push_back(leaf->data); }
    std::vector<void*>& out;
};

}  // namespace

LayerBroadphase::LayerBroadphase() {
    // A leaf that moved is re-inserted below an ancestor a few levels up rather than from the
    // root: moves are short, and the nodes near the leaf are the ones in the cache.
    for (btDbvt& tree : trees_) {
        tree.m_lkhd = kReinsertLevels;
    }
}

void LayerBroadphase::Insert(BroadphaseLeaf& leaf, int layer, bool trigger, const btVector3& min,
                             const btVector3& max, void* data) {
    if (leaf.node != nullptr) {
        Remove(leaf);
    }
    btDbvtVolume volume = btDbvtVolume::FromMM(min, max);
    volume.Expand(btVector3(kMargin, kMargin, kMargin));
    leaf.tree = TreeOf(layer, trigger);
    leaf.node = trees_[static_cast<std::size_t>(leaf.tree)].insert(volume, data);
}

void LayerBroadphase::Remove(BroadphaseLeaf& leaf) {
    if (leaf.node == nullptr) {
        return;
    }
    trees_[static_cast<std::size_t>(leaf.tree)].remove(leaf.node);
    leaf = {};
}

void LayerBroadphase::Move(BroadphaseLeaf& leaf, const btVector3& min, const btVector3& max,
                           const btVector3& motion) {
    if (leaf.node == nullptr) {
        return;
    }
    btDbvtVolume volume = btDbvtVolume::FromMM(min, max);
    btVector3 ahead = motion * kLookAheadFrames;
    ahead.setMax(btVector3(-kMaxLookAhead, -kMaxLookAhead, -kMaxLookAhead));
    ahead.setMin(btVector3(kMaxLookAhead, kMaxLookAhead, kMaxLookAhead));
    // Re-inserts only when the box has left the leaf, which then grows by the margin and the
    // look-ahead again.
    trees_[static_cast<std::size_t>(leaf.tree)].update(leaf.node, volume, ahead, kMargin);
}

void LayerBroadphase::FindTriggerPairs(const LayerMatrix& matrix,
                                       std::vector<std::pair<void*, void*>>& out) {
    PairCollector collect(out);
    for (int a = 0; a < LayerMatrix::kLayers; ++a) {
        btDbvt& triggers = trees_[static_cast<std::size_t>(TreeOf(a, true))];
        if (triggers.empty()) {
            continue;
        }
        // Triggers of layer a against themselves, then against every tree that can meet them
        // and has not paired with them yet: each pair of trees is searched once.
        for (int b = a; b < LayerMatrix::kLayers; ++b) {
            if (!matrix.Collide(a, b)) {
                continue;
            }
            btDbvt& others = trees_[static_cast<std::size_t>(TreeOf(b, false))];
            triggers.collideTTpersistentStack(triggers.m_root, others.m_root, collect);
            btDbvt& otherTriggers = trees_[static_cast<std::size_t>(TreeOf(b, true))];
            triggers.collideTTpersistentStack(triggers.m_root, otherTriggers.m_root, collect);
        }
        // Plain colliders of lower layers meet these triggers too.
        for (int b = 0; b < a; ++b) {
            if (matrix.Collide(a, b)) {
                btDbvt& others = trees_[static_cast<std::size_t>(TreeOf(b, false))];
                triggers.collideTTpersistentStack(triggers.m_root, others.m_root, collect);
            }
        }
    }
}

void LayerBroadphase::Query(const btVector3& min, const btVector3& max, LayerMask mask,
                            std::vector<void*>& out) const {
    const btDbvtVolume volume = btDbvtVolume::FromMM(min, max);
    LeafCollector collect(out);
    for (int layer = 0; layer < LayerMatrix::kLayers; ++layer) {
        if (!mask.Contains(layer)) {
            continue;
        }
        for (const bool trigger : {false, true}) {
            const btDbvt& tree = trees_[static_cast<std::size_t>(TreeOf(layer, trigger))];
            tree.collideTVNoStackAlloc(tree.m_root, volume, stack_, collect);
        }
    }
}

}  // namespace platform::detail
