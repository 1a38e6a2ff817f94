#include "platform/physics/LayerBroadphase.h"

#include <algorithm>

namespace platform::detail {

namespace {

struct PairCollector final : btDbvt::ICollide {
    explicit PairCollector(std::vector<std::pair<void*, void*>>& out) : out(out) {}
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        out.emplace_back(a->data, b->data);
    }
    void Process(const btDbvtNode* leaf) override { out.emplace_back(first, leaf->data); }
    std::vector<std::pair<void*, void*>>& out;
    void* first = nullptr;  // the box a tree is searched with
};

struct NodeCollector final : btDbvt::ICollide {
    explicit NodeCollector(std::vector<const btDbvtNode*>& out) : out(out) {}
    void Process(const btDbvtNode* leaf) override { out.push_back(leaf); }
    std::vector<const btDbvtNode*>& out;
};

struct LeafCollector final : btDbvt::ICollide {
    explicit LeafCollector(std::vector<void*>& out) : out(out) {}
    void Process(const btDbvtNode* leaf) override { out.push_back(leaf->data); }
    std::vector<void*>& out;
};

}  // namespace

void LayerBroadphase::Insert(BroadphaseLeaf& leaf, int layer, bool trigger, const btVector3& min,
                             const btVector3& max, void* data, std::uint32_t group) {
    if (leaf.list >= 0) {
        Remove(leaf);
    }
    leaf.list = ListOf(layer, trigger);
    List& list = lists_[static_cast<std::size_t>(leaf.list)];
    leaf.index = static_cast<std::uint32_t>(list.boxes.size());
    Box& box = list.boxes.emplace_back();
    box.volume = btDbvtVolume::FromMM(min, max);
    box.volume.Expand(btVector3(kBoxMargin, kBoxMargin, kBoxMargin));
    box.data = data;
    box.leaf = &leaf;
    box.group = group;
    ++list.version;
    if (group != 0) {
        if (group >= groups_.size()) {
            groups_.resize(group + 1);
        }
        ++list.groupedCount;
    }
    ++list.staleCount;
}

void LayerBroadphase::Remove(BroadphaseLeaf& leaf) {
    if (leaf.list < 0) {
        return;
    }
    List& list = lists_[static_cast<std::size_t>(leaf.list)];
    Box& box = list.boxes[leaf.index];
    if (box.node != nullptr) {
        list.tree.remove(box.node);
    }
    if (box.stale) {
        --list.staleCount;
    }
    if (box.group != 0) {
        --list.groupedCount;
    }
    ++list.version;
    // Order does not matter (contacts and queries sort by registration): swap and pop.
    if (leaf.index + 1 != list.boxes.size()) {
        box = list.boxes.back();
        box.leaf->index = leaf.index;
    }
    list.boxes.pop_back();
    leaf = {};
}

const btDbvtVolume* LayerBroadphase::Move(BroadphaseLeaf& leaf, const btVector3& min,
                                          const btVector3& max, const btVector3& motion) {
    if (leaf.list < 0) {
        return nullptr;
    }
    List& list = lists_[static_cast<std::size_t>(leaf.list)];
    Box& box = list.boxes[leaf.index];
    const btDbvtVolume exact = btDbvtVolume::FromMM(min, max);
    if (box.volume.Contain(exact)) {
        return &box.volume;  // still within its box
    }
    box.volume = exact;
    box.volume.Expand(btVector3(kBoxMargin, kBoxMargin, kBoxMargin));
    btVector3 ahead = motion * kBoxLookAheadFrames;
    ahead.setMax(btVector3(-kMaxLookAhead, -kMaxLookAhead, -kMaxLookAhead));
    ahead.setMin(btVector3(kMaxLookAhead, kMaxLookAhead, kMaxLookAhead));
    box.volume.SignedExpand(ahead);
    box.motion = motion;
    ++list.version;
    if (!box.stale) {
        box.stale = true;
        ++list.staleCount;
    }
    return &box.volume;
}

void LayerBroadphase::SetGroupOffset(std::uint32_t group, const btVector3& offset) {
    if (group == 0) {
        return;  // the world stays where it is
    }
    if (group >= groups_.size()) {
        groups_.resize(group + 1);
    }
    Group& moved = groups_[group];
    moved.motion = offset - moved.offset;
    moved.offset = offset;
    moved.shift = ++shifts_;
}

btDbvt& LayerBroadphase::TreeOf(List& list) {
    list.hasTree = true;
    const bool shifted = list.groupedCount > 0 && list.seenShift != shifts_;
    if (list.staleCount == 0 && !shifted) {
        return list.tree;
    }
    list.tree.m_lkhd = kReinsertLevels;
    std::size_t inserted = 0;
    for (Box& box : list.boxes) {
        // A box whose group moved since the tree last saw it has moved with it.
        const bool carried = box.group != 0 && groups_[box.group].shift > list.seenShift;
        if (!box.stale && !carried) {
            continue;
        }
        btVector3 motion = box.stale ? box.motion : btVector3(0, 0, 0);
        if (carried) {
            motion += groups_[box.group].motion;
        }
        box.stale = false;
        btDbvtVolume volume = WorldVolume(box);
        if (box.node == nullptr) {
            volume.Expand(btVector3(kMargin, kMargin, kMargin));
            box.node = list.tree.insert(volume, box.data);
            ++inserted;
            continue;
        }
        btVector3 ahead = motion * kLookAheadFrames;
        ahead.setMax(btVector3(-kMaxLookAhead, -kMaxLookAhead, -kMaxLookAhead));
        ahead.setMin(btVector3(kMaxLookAhead, kMaxLookAhead, kMaxLookAhead));
        // Re-inserts only when the box has left its leaf, which then grows by the margin and
        // the look-ahead again.
        list.tree.update(box.node, volume, ahead, kMargin);
    }
    // Boxes inserted one by one in the order they lie (a road's gates, laid chunk after chunk)
    // grow a chain rather than a tree, and every search then walks most of it. After a bulk of
    // new leaves the tree is built again from the top; its leaves stay where they are.
    if (inserted >= kRebuildInserts && inserted * 4 >= list.boxes.size()) {
        list.tree.optimizeTopDown();
    }
    list.staleCount = 0;
    list.seenShift = shifts_;
    return list.tree;
}

void LayerBroadphase::PairLists(List& a, List& b, std::vector<std::pair<void*, void*>>& out) {
    PairCollector collect(out);
    if (&a == &b) {
        btDbvt& tree = TreeOf(a);
        tree.collideTTpersistentStack(tree.m_root, tree.m_root, collect);
        return;
    }
    if (a.boxes.empty() || b.boxes.empty()) {
        return;
    }
    List& walked = a.boxes.size() >= b.boxes.size() ? a : b;
    btDbvt& tree = TreeOf(&walked == &a ? b : a);
    const std::vector<btDbvtVolume>& runs = RunsOf(walked);
    // The leaves anywhere near the walked list, found with the box round all of it: mostly
    // none or a few (a squad beside the road's gates and obstacles), and each run of the list
    // is then tested against those alone instead of being walked through the tree.
    btDbvtVolume bounds = runs.front();
    for (const btDbvtVolume& run : runs) {
        Merge(bounds, run, bounds);
    }
    near_.clear();
    NodeCollector nearby(near_);
    tree.collideTVNoStackAlloc(tree.m_root, bounds, stack_, nearby);
    if (near_.empty()) {
        return;
    }
    if (near_.size() > kDirectLeaves) {
        // Near much of the tree (a volley among the enemies): each box is searched through it.
        for (const Box& box : walked.boxes) {
            collect.first = box.data;
            tree.collideTVNoStackAlloc(tree.m_root, WorldVolume(box), stack_, collect);
        }
        return;
    }
    for (std::size_t r = 0; r < runs.size(); ++r) {
        hits_.clear();
        for (const btDbvtNode* leaf : near_) {
            if (Intersect(runs[r], leaf->volume)) {
                hits_.push_back(leaf);
            }
        }
        if (hits_.empty()) {
            continue;
        }
        const std::size_t end = std::min(walked.boxes.size(), (r + 1) * kRun);
        if (hits_.size() > kRunLeaves) {
            for (std::size_t i = r * kRun; i < end; ++i) {
                collect.first = walked.boxes[i].data;
                tree.collideTVNoStackAlloc(tree.m_root, WorldVolume(walked.boxes[i]), stack_,
                                           collect);
            }
            continue;
        }
        for (std::size_t i = r * kRun; i < end; ++i) {
            const Box& box = walked.boxes[i];
            const btDbvtVolume volume = WorldVolume(box);
            for (const btDbvtNode* leaf : hits_) {
                if (Intersect(volume, leaf->volume)) {
                    out.emplace_back(box.data, leaf->data);
                }
            }
        }
    }
}

const std::vector<btDbvtVolume>& LayerBroadphase::RunsOf(List& list) {
    if (list.runsSearch == search_) {
        return list.runs;
    }
    list.runsSearch = search_;
    if (list.runsShared && list.runsVersion == list.version) {
        // No box moved in its group since: each run goes where its group went.
        for (std::size_t r = 0; r < list.runs.size(); ++r) {
            const btDbvtVolume& run = list.groupRuns[r];
            const btVector3& offset = groups_[list.runGroups[r]].offset;
            list.runs[r] = btDbvtVolume::FromMM(run.Mins() + offset, run.Maxs() + offset);
        }
        return list.runs;
    }
    list.runs.clear();
    list.groupRuns.clear();
    list.runGroups.clear();
    list.runsShared = true;
    list.runsVersion = list.version;
    const std::size_t count = list.boxes.size();
    for (std::size_t start = 0; start < count; start += kRun) {
        const std::size_t end = std::min(count, start + kRun);
        const std::uint32_t group = list.boxes[start].group;
        btDbvtVolume run = list.boxes[start].volume;
        btDbvtVolume world = WorldVolume(list.boxes[start]);
        for (std::size_t i = start + 1; i < end; ++i) {
            const Box& box = list.boxes[i];
            list.runsShared = list.runsShared && box.group == group;
            Merge(run, box.volume, run);
            Merge(world, WorldVolume(box), world);
        }
        list.runs.push_back(world);
        list.groupRuns.push_back(run);
        list.runGroups.push_back(group);
    }
    return list.runs;
}

void LayerBroadphase::FindTriggerPairs(const LayerMatrix& matrix,
                                       std::vector<std::pair<void*, void*>>& out) {
    ++search_;  // boxes may have moved since the last: runs are made again
    for (int a = 0; a < LayerMatrix::kLayers; ++a) {
        List& triggers = lists_[static_cast<std::size_t>(ListOf(a, true))];
        if (triggers.boxes.empty()) {
            continue;
        }
        // Triggers of layer a against themselves, then against every list that can meet them
        // and has not paired with them yet: each pair of lists is searched once.
        for (int b = a; b < LayerMatrix::kLayers; ++b) {
            if (matrix.Collide(a, b)) {
                PairLists(triggers, lists_[static_cast<std::size_t>(ListOf(b, false))], out);
                PairLists(triggers, lists_[static_cast<std::size_t>(ListOf(b, true))], out);
            }
        }
        // Plain colliders of lower layers meet these triggers too.
        for (int b = 0; b < a; ++b) {
            if (matrix.Collide(a, b)) {
                PairLists(triggers, lists_[static_cast<std::size_t>(ListOf(b, false))], out);
            }
        }
    }
}

void LayerBroadphase::Query(const btVector3& min, const btVector3& max, LayerMask mask,
                            std::vector<void*>& out) {
    const btDbvtVolume volume = btDbvtVolume::FromMM(min, max);
    LeafCollector collect(out);
    for (int layer = 0; layer < LayerMatrix::kLayers; ++layer) {
        if (!mask.Contains(layer)) {
            continue;
        }
        for (const bool trigger : {false, true}) {
            List& list = lists_[static_cast<std::size_t>(ListOf(layer, trigger))];
            if (list.boxes.size() <= kScanLimit) {
                for (const Box& box : list.boxes) {
                    if (Intersect(WorldVolume(box), volume)) {
                        out.push_back(box.data);
                    }
                }
                continue;
            }
            btDbvt& tree = TreeOf(list);
            tree.collideTVNoStackAlloc(tree.m_root, volume, stack_, collect);
        }
    }
}

}  // namespace platform::detail
