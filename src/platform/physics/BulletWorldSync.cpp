#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <LinearMath/btAabbUtil2.h>
#include <algorithm>
#include <cmath>
#include "platform/physics/BulletMath.h"
#include "platform/physics/BulletShapes.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/BulletWorldRules.h"
#include "platform/physics/ConvexOverlap.h"
#include "platform/scene/Scene.h"

namespace platform::detail {

// ---- poses -------------------------------------------------------------------------------------

void BulletWorld::SyncTransforms() {
    const std::uint64_t latest = Transform::LatestChangeStamp();
    if (latest == syncedStamp_) {
        return;
    }
    // A walk of scattered entries and their objects: ask for the memory a few entries ahead,
    // the entry itself first and its object once the entry is near.
    constexpr std::size_t kEntryAhead = 8;
    constexpr std::size_t kObjectAhead = 4;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kEntryAhead < count) {
            __builtin_prefetch(entries_[i + kEntryAhead].get());
        }
        if (i + kObjectAhead < count) {
            __builtin_prefetch(&entries_[i + kObjectAhead]->owner->transform());
        }
        ColliderEntry& entry = *entries_[i];
        if (entry.owner->transform().chainChangeStamp() > syncedStamp_) {
            SyncEntry(entry);
        }
    }
    syncedStamp_ = latest;
}

void BulletWorld::SyncEntry(ColliderEntry& e) {
    const Transform::WorldPose pose = e.owner->transform().worldPose();
    if (pose.scale != e.scale) {
        Rebuild(e);  // a new shape for the new scale
        return;
    }
    const Transform* parent = e.owner->transform().parent();
    const bool reparented = parent != e.parent;
    if (e.rigid != nullptr) {
        if (!reparented &&
            SamePose(pose.position, pose.rotation, e.writtenPosition, e.writtenRotation)) {
            return;  // our own write-back
        }
        e.writtenPosition = pose.position;
        e.writtenRotation = pose.rotation;
    }
    e.placed = ToBt(pose.position + pose.rotation * e.origin, pose.rotation);
    if (e.simulated) {
        e.collision->setWorldTransform(e.placed);
    }
    // Only a body's Bullet object is read here: the others stay out of the cache.
    if (e.rigid != nullptr) {
        if (auto* body = btRigidBody::upcast(e.collision.get())) {
            body->setInterpolationWorldTransform(e.placed);
            body->activate(true);
        }
    }
    RefreshBox(e);
    if (reparented) {
        e.parent = parent;
    }
    if (!e.simulated) {
        return;
    }
    if (reparented) {
        // Which bodies carry it may have changed: its pairs go through the filter again.
        world_->refreshBroadphaseProxy(e.collision.get());
    } else {
        world_->updateSingleAabb(e.collision.get());
    }
}

void BulletWorld::RefreshLayers() {
    if (SceneObject::LayerChangeCount() == seenLayerChanges_) {
        return;
    }
    seenLayerChanges_ = SceneObject::LayerChangeCount();
    for (const auto& entry : entries_) {
        const int layer = entry->owner->layer();
        if (layer == entry->layer) {
            continue;
        }
        entry->layer = layer;
        boxes_.Insert(entry->leaf, layer, entry->trigger, entry->aabbMin, entry->aabbMax,
                      entry.get());
        if (entry->simulated) {
            entry->collision->getBroadphaseHandle()->m_collisionFilterGroup = layer;
            world_->refreshBroadphaseProxy(entry->collision.get());
        }
    }
}

void BulletWorld::SetLayerMatrix(const LayerMatrix& matrix) {
    matrix_ = matrix;
    for (const auto& entry : entries_) {
        if (entry->simulated) {
            world_->refreshBroadphaseProxy(entry->collision.get());
        }
    }
}

void BulletWorld::SetGravity(glm::vec3 gravity) {
    gravity_ = gravity;
    for (RigidBody* body : bodies_) {
        if (body->attached_ != nullptr) {
            body->attached_->collision->activate(true);
        }
    }
    world_->setGravity(ToBt(gravity));
}

}  // namespace platform::detail
