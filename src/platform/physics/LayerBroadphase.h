#pragma once
// Internal: the colliders' boxes, in two lists a layer (triggers and the rest). Pairs are
// searched only between lists that can report: layers that meet, a trigger on at least one
// side. The search walks the longer list's boxes through a bounding-volume tree of the
// shorter one, so a crowd (a squad of thousands, its bullets) is a flat list of boxes written
// as they move, and only the few things it can meet keep a tree.
//
// Trees are made and brought up to date lazily, when a search or a query needs one. Their
// leaves are kept a margin larger than the boxes and stretched ahead of a moving box by a few
// frames of its motion, so a collider on the run moves its leaf only every few frames; callers
// test candidates again on exact boxes.

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics/LayerMatrix.h"

namespace platform::detail {

// Where a collider's box lives in the broadphase.
// Eight bytes, so that it fits beside the other fields a sync reads in a collider's first line.
struct BroadphaseLeaf {
    std::int32_t list = -1;
    std::uint32_t index = 0;
};

class LayerBroadphase {
public:
    static constexpr float kMargin = 0.3f;
    // How many frames of motion a moved leaf reaches ahead, and at most how far.
    static constexpr float kLookAheadFrames = 8.0f;
    static constexpr float kMaxLookAhead = 6.0f;
    // A list's own box of a collider is kept this much larger than it, and reaches this many
    // frames of its motion ahead: a collider on the run (a patrolling saw, a bullet) rewrites it,
    // and its leaf is looked at, only every few frames.
    static constexpr float kBoxMargin = 0.05f;
    static constexpr float kBoxLookAheadFrames = 4.0f;
    // Leaves re-inserted this many levels above where they were rather than from the root.
    static constexpr int kReinsertLevels = 3;
    // Lists this short are scanned by queries instead of searched through a tree.
    static constexpr std::size_t kScanLimit = 16;
    // A tree that takes at least this many new leaves at once (and a quarter of its leaves) is
    // built again from the top.
    static constexpr std::size_t kRebuildInserts = 32;
    // A list searched through another's tree is cut in runs of this many boxes (in list order,
    // which for a squad or a volley is mostly order in space) with a box round each run: a run
    // is tested first, and only the boxes of runs that meet a leaf one by one.
    static constexpr std::size_t kRun = 16;
    // A list whose boxes all lie near at most this many leaves of the other list's tree tests
    // its runs against those leaves; one near more searches the tree box by box.
    static constexpr std::size_t kDirectLeaves = 32;
    // A run that meets more leaves than this (its boxes far apart, a volley spread over the
    // squad) has each of its boxes searched through the tree instead.
    static constexpr std::size_t kRunLeaves = 12;

    LayerBroadphase() = default;
    LayerBroadphase(const LayerBroadphase&) = delete;
    LayerBroadphase& operator=(const LayerBroadphase&) = delete;

    // `data` comes back in pairs and query results; `leaf` must stay where it is while listed.
    // `min` and `max` relative to the group's offset.
    void Insert(BroadphaseLeaf& leaf, int layer, bool trigger, const btVector3& min,
                const btVector3& max, void* data, std::uint32_t group = 0);
    void Remove(BroadphaseLeaf& leaf);
    // `motion`: how far the box went since its last move. Returns the list's own box of it
    // (it stays as it is while the collider's box keeps inside), or null when it is not listed.
    const btDbvtVolume* Move(BroadphaseLeaf& leaf, const btVector3& min, const btVector3& max,
                             const btVector3& motion);

    // Asks for the memory of the leaf's box, about to be moved.
    void Prefetch(const BroadphaseLeaf& leaf) const {
        if (leaf.list >= 0) {
            __builtin_prefetch(&lists_[static_cast<std::size_t>(leaf.list)].boxes[leaf.index]);
        }
    }
    // Moves every box of the group (not 0) to lie relative to `offset` from now on.
    void SetGroupOffset(std::uint32_t group, const btVector3& offset);
    const btVector3& GroupOffset(std::uint32_t group) const { return groups_[group].offset; }

    // Every pair of boxes that meet, on layers that meet, with a trigger on at least one side;
    // each pair once.
    void FindTriggerPairs(const LayerMatrix& matrix, std::vector<std::pair<void*, void*>>& out);
    // The data of every box on the mask's layers that (give or take the margin) meets the
    // given one.
    void Query(const btVector3& min, const btVector3& max, LayerMask mask, std::vector<void*>& out);

private:
    struct Box {
        btDbvtVolume volume;  // holds the collider's box, a little larger (kBoxMargin)
        void* data = nullptr;
        BroadphaseLeaf* leaf = nullptr;
        btDbvtNode* node = nullptr;  // its leaf in the list's tree, once there is one
        btVector3 motion{0, 0, 0};
        std::uint32_t group = 0;
        bool stale = true;  // moved (or new) since the tree last saw it
    };
    struct List {
        std::vector<Box> boxes;
        btDbvt tree;
        bool hasTree = false;
        std::size_t staleCount = 0;
        std::size_t groupedCount = 0;    // boxes in a group other than 0
        std::uint64_t seenShift = 0;     // group moves the tree has seen
        std::vector<btDbvtVolume> runs;  // the boxes round its runs, for one pair search
        std::uint64_t runsSearch = 0;
        // The runs relative to their group while no box of the list moves (a squad that only
        // goes where its carrier takes it), when each run's boxes share one group.
        std::vector<btDbvtVolume> groupRuns;
        std::vector<std::uint32_t> runGroups;
        bool runsShared = false;
        std::uint64_t version = 0;  // of its boxes: grows with every insert, move and removal
        std::uint64_t runsVersion = ~std::uint64_t{0};
    };
    struct Group {
        btVector3 offset{0, 0, 0};
        btVector3 motion{0, 0, 0};  // of its last move
        std::uint64_t shift = 0;    // when it last moved
    };
    static constexpr int kLists = LayerMatrix::kLayers * 2;
    static int ListOf(int layer, bool trigger) { return layer * 2 + (trigger ? 1 : 0); }

    btDbvtVolume WorldVolume(const Box& box) const {
        if (box.group == 0) {
            return box.volume;
        }
        const btVector3& offset = groups_[box.group].offset;
        return btDbvtVolume::FromMM(box.volume.Mins() + offset, box.volume.Maxs() + offset);
    }
    // The list's tree, made or brought up to date.
    btDbvt& TreeOf(List& list);
    void PairLists(List& a, List& b, std::vector<std::pair<void*, void*>>& out);
    // The boxes round the list's runs, made once a pair search.
    const std::vector<btDbvtVolume>& RunsOf(List& list);

    std::array<List, kLists> lists_;
    std::vector<Group> groups_{1};
    std::uint64_t shifts_ = 0;
    btNodeStack stack_;
    std::vector<const btDbvtNode*> near_;
    std::vector<const btDbvtNode*> hits_;
    std::uint64_t search_ = 0;  // pair searches so far
};

}  // namespace platform::detail
