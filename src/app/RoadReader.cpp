/*
 * Turns the scene's live encounters into the plain RoadFeature list that the planner weighs.
 * ReadRoad goes through the scene one component type at a time, skips what is already spent or has
 * no collider, and measures the rest through ExtentOf. Placed turns that measurement into a
 * feature, to which gates then add their bonuses and saws their motion. Each finished feature
 * passes through one filter on z, and the survivors are sorted by their near face at the end.
 */
#include "app/RoadReader.h"

#include <algorithm>

#include "game/encounters/BonusUtils.h"
#include "game/encounters/CircularSaw.h"
#include "game/encounters/Door.h"
#include "game/encounters/DoubleDoor.h"
#include "game/encounters/ExplosiveObstacle.h"
#include "game/encounters/Wall.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Scene.h"

namespace app {
namespace {

// A collider's extent across the road and along it, as a player reads it off the road.
struct Extent {
    Span x;
    float nearZ = 0.0f;
    float depth = 0.0f;
};

// Scales are taken as absolute values so that a mirrored object still gives min below max. A box
// of size.x 2 under scale.x -1.5 has half-width 1.5; centred at x 1 it spans -0.5 to 2.5.
Extent ExtentOf(const platform::Collider& collider) {
    const platform::Transform& t = collider.transform();
    const glm::vec3 scale = glm::abs(t.worldScale());
    const glm::vec3 centre = t.ToWorld(collider.center());
    glm::vec2 half{0.0f};  // across, along
    switch (collider.shape()) {
        case platform::ColliderShape::Box:
            half = {std::abs(collider.size().x) * 0.5f * scale.x,
                    std::abs(collider.size().z) * 0.5f * scale.z};
            break;
        default:
            // Other shapes are measured by their radius under the larger of the two ground scales,
            // so they reach equally far across the road and along it.
            half = glm::vec2(std::abs(collider.radius()) * std::max(scale.x, scale.z));
            break;
    }
    return {{centre.x - half.x, centre.x + half.x}, centre.z - half.y, 2.0f * half.y};
}

// The bonus is captured by copy, so the function does not depend on the door that held it. The
// count stays a function of n because the squad's size at this gate depends on the features passed
// before it.
std::function<int(int)> Change(const game::Bonus& bonus) {
    return [bonus](int n) { return game::BonusUtils::GetRunnersAmountToAdd(n, bonus); };
}

// Fills only what the kinds share; gates, pair and saw keep their defaults until the caller sets
// them.
RoadFeature Placed(RoadFeature::Kind kind, const Extent& extent) {
    RoadFeature feature;
    feature.kind = kind;
    feature.z = extent.nearZ;
    feature.depth = extent.depth;
    feature.span = extent.x;
    return feature;
}

}  // namespace

std::vector<RoadFeature> ReadRoad(platform::Scene& scene, float fromZ, float toZ) {
    std::vector<RoadFeature> road;
    auto keep = [&](RoadFeature feature) {
        // Both bounds are inclusive, and a feature the squad is still inside counts: near face 10
        // with depth 0.5 is kept for a fromZ of 10.3, since its far face is at 10.5.
        if (feature.z + feature.depth >= fromZ && feature.z <= toZ) {
            road.push_back(std::move(feature));
        }
    };
    for (game::Door* door : scene.FindComponents<game::Door>()) {
        const platform::Collider* collider = door->doorCollider.Get();
        if (door->IsTaken() || collider == nullptr) {
            continue;
        }
        RoadFeature feature = Placed(RoadFeature::Kind::Gate, ExtentOf(*collider));
        feature.gates.push_back({feature.span, Change(door->Bonus), false});
        keep(std::move(feature));
    }
    for (game::DoubleDoor* doors : scene.FindComponents<game::DoubleDoor>()) {
        if (doors->IsTaken() || doors->doorsColliders.empty()) {
            continue;
        }
        // The pair as one feature across all its colliders; the side is the soldier's.
        Extent all = ExtentOf(*doors->doorsColliders.front());
        for (const auto& ref : doors->doorsColliders) {
            if (const platform::Collider* collider = ref.Get()) {
                const Extent e = ExtentOf(*collider);
                all.x = {std::min(all.x.min, e.x.min), std::max(all.x.max, e.x.max)};
                all.nearZ = std::min(all.nearZ, e.nearZ);
                all.depth = std::max(all.depth, e.depth);
            }
        }
        RoadFeature feature = Placed(RoadFeature::Kind::Gate, all);
        feature.pair = true;
        // The two halves meet at x 0, the same line that decides whose bonus a touching soldier
        // gets. Colliders covering -3 to 3 give a left gate of -3 to 0 and a right gate of 0 to 3.
        feature.gates.push_back(
            {{all.x.min, std::min(all.x.max, 0.0f)}, Change(doors->leftBonus), false});
        feature.gates.push_back(
            {{std::max(all.x.min, 0.0f), all.x.max}, Change(doors->rightBonus), true});
        keep(std::move(feature));
    }
    for (game::Wall* wall : scene.FindComponents<game::Wall>()) {
        if (const platform::Collider* collider = wall->Collider.Get();
            !wall->IsKnockedOver() && collider != nullptr) {
            keep(Placed(RoadFeature::Kind::Wall, ExtentOf(*collider)));
        }
    }
    for (game::ExplosiveObstacle* barrel : scene.FindComponents<game::ExplosiveObstacle>()) {
        if (const platform::Collider* collider = barrel->Collider.Get();
            !barrel->IsExploded() && collider != nullptr) {
            keep(Placed(RoadFeature::Kind::Barrel, ExtentOf(*collider)));
        }
    }
    for (game::CircularSaw* saw : scene.FindComponents<game::CircularSaw>()) {
        const platform::Collider* collider = saw->object().FindComponent<platform::Collider>();
        if (collider == nullptr) {
            continue;
        }
        const Extent extent = ExtentOf(*collider);
        RoadFeature feature = Placed(RoadFeature::Kind::Saw, extent);
        const float x = saw->transform().position().x;
        // The values follow the field order of SawMotion: position, heading, both ends, sweep
        // time, half-width.
        feature.saw = {x,
                       saw->TargetPosition().x,
                       saw->MinMaxX.x,
                       saw->MinMaxX.y,
                       saw->PatrolDuration,
                       (extent.x.max - extent.x.min) * 0.5f};
        keep(std::move(feature));
    }
    // Features at the same z keep the order they were gathered in, so an unchanged scene yields
    // the same list.
    std::stable_sort(road.begin(), road.end(),
                     [](const RoadFeature& a, const RoadFeature& b) { return a.z < b.z; });
    return road;
}

}  // namespace app
