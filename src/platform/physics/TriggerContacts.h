#pragma once
// Internal: which trigger pairs overlapped at the last step, and the delivery of the pairs that
// began to overlap since (the rules are in PhysicsWorld.h).

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/scene/Ref.h"

namespace platform {
class Scene;
}

namespace platform::detail {

class TriggerContacts {
public:
    struct Overlap {
        Collider* first;   // registered earlier
        Collider* second;  // registered later
    };

    // Takes every trigger pair overlapping now (reordered in place) and keeps a snapshot of the
    // pairs among them that did not overlap at the last step.
    void Update(std::vector<Overlap>& overlapping);
    // Delivers the snapshot of the last Update to both sides, then forgets it.
    void Deliver(Scene& scene);
    std::size_t overlappingCount() const { return previous_.size(); }

private:
    using Key = std::pair<std::uint64_t, std::uint64_t>;
    struct Begun {
        Ref<Collider> first;
        Ref<Collider> second;
        Key key;
    };
    std::vector<Key> previous_;  // sorted
    std::vector<Key> current_;
    std::vector<Begun> begun_;
};

}  // namespace platform::detail
