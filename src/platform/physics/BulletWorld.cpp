#include "platform/physics/BulletWorld.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <LinearMath/btAabbUtil2.h>
#include <algorithm>
#include <cmath>

#include "platform/physics/BulletMath.h"
#include "platform/physics/BulletShapes.h"
#include "platform/physics/ConvexOverlap.h"
#include "platform/scene/Scene.h"

namespace platform::detail {

namespace {

ColliderEntry& EntryOfProxy(const btBroadphaseProxy* proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return *static_cast<ColliderEntry*>(object->getUserPointer());
}

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A body carries the colliders below it along: they never push it or report against it.
bool Carries(const ColliderEntry& body, const ColliderEntry& other) {
    return body.rigid != nullptr && other.owner->transform().IsChildOf(body.owner->transform());
}

// Our own write of a body's pose read back through the transform, give or take rounding.
bool SamePose(glm::vec3 p, glm::quat q, glm::vec3 writtenP, glm::quat writtenQ) {
    const float tolerance = 1e-4f * (1.0f + glm::length(writtenP));
    return glm::length(p - writtenP) <= tolerance &&
           std::abs(glm::dot(q, writtenQ)) >= 1.0f - 1e-6f;
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    // Two plain colliders have nothing to say to each other.
    if (((a->m_collisionFilterMask | b->m_collisionFilterMask) & (kTrigger | kBody)) == 0) {
        return false;
    }
    if (!matrix_.Collide(a->m_collisionFilterGroup, b->m_collisionFilterGroup)) {
        return false;
    }
    const ColliderEntry& ea = EntryOfProxy(a);
    const ColliderEntry& eb = EntryOfProxy(b);
    return ea.owner != eb.owner && !Carries(ea, eb) && !Carries(eb, ea);
}

bool BodyDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    return a->hasContactResponse() && b->hasContactResponse() &&
           btCollisionDispatcher::needsCollision(a, b);
}

BulletWorld::BulletWorld(Scene& scene)
    : scene_(scene),
      configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<BodyDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), configuration_.get())) {
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
    // Moved boxes are paired in one tree-against-tree pass a step rather than one search of
    // both trees for every box that moved.
    broadphase_->m_deferedcollide = true;
    // Broadphase boxes are kept this much larger than their colliders, so that a collider
    // walking a few centimetres a frame updates the tree only every few frames.
    gDbvtMargin = LayerBroadphase::kMargin;
    // Plain colliders' boxes are refreshed by SyncEntry when they move; Bullet refreshes the
    // awake bodies' itself.
    world_->setForceUpdateAllAabbs(false);
    world_->setGravity(ToBt(gravity_));
}

BulletWorld::~BulletWorld() {
    for (auto& entry : entries_) {
        RemoveFromWorld(*entry);
        entry->collider->world_ = nullptr;
        entry->collider->entry_ = nullptr;
        entry->collider->serial_ = 0;
        if (entry->rigid != nullptr) {
            entry->rigid->attached_ = nullptr;
        }
    }
    for (RigidBody* body : bodies_) {
        body->world_ = nullptr;
    }
    entries_.clear();
}

ColliderEntry* BulletWorld::FreeEntryOf(const SceneObject& object) {
    for (const auto& component : object.components()) {
        if (auto* collider = dynamic_cast<Collider*>(component.get())) {
            if (collider->entry_ != nullptr && collider->entry_->rigid == nullptr) {
                return collider->entry_;
            }
        }
    }
    return nullptr;
}

// ---- registration ----------------------------------------------------------------------------

void BulletWorld::Register(Collider& collider, PhysicsWorld& owner) {
    if (collider.entry_ != nullptr) {
        return;
    }
    auto entry = std::make_unique<ColliderEntry>();
    entry->collider = &collider;
    entry->owner = &collider.object();
    collider.world_ = &owner;
    collider.entry_ = entry.get();
    collider.serial_ = entry->serial = ++nextSerial_;
    entry->index = entries_.size();
    ColliderEntry& e = *entry;
    entries_.push_back(std::move(entry));
    for (const auto& component : e.owner->components()) {
        auto* body = dynamic_cast<RigidBody*>(component.get());
        if (body != nullptr && body->world_ != nullptr && body->attached_ == nullptr) {
            e.rigid = body;
            body->attached_ = &e;
            ++simulatedCount_;
            break;
        }
    }
    Rebuild(e);
    UpdateWorldMembers();
}

void BulletWorld::Unregister(Collider& collider) {
    ColliderEntry* entry = collider.entry_;
    if (entry == nullptr) {
        return;
    }
    RigidBody* body = entry->rigid;
    if (body != nullptr) {
        Detach(*entry);
    }
    RemoveFromWorld(*entry);
    boxes_.Remove(entry->leaf);
    collider.world_ = nullptr;
    collider.entry_ = nullptr;
    collider.serial_ = 0;
    // Order does not matter here (queries and contacts sort by registration): swap and pop.
    const std::size_t index = entry->index;
    std::swap(entries_[index], entries_.back());
    entries_[index]->index = index;
    entries_.pop_back();
    // Another collider of the object may carry the body on.
    if (body != nullptr) {
        if (ColliderEntry* other = FreeEntryOf(body->object())) {
            Attach(*body, *other);
        }
    }
    UpdateWorldMembers();
}

void BulletWorld::Changed(Collider& collider) {
    if (collider.entry_ != nullptr) {
        Rebuild(*collider.entry_);
    }
}

void BulletWorld::Register(RigidBody& body, PhysicsWorld& owner) {
    if (body.world_ != nullptr) {
        return;
    }
    body.world_ = &owner;
    bodies_.push_back(&body);
    if (ColliderEntry* entry = FreeEntryOf(body.object())) {
        Attach(body, *entry);
    }
    UpdateWorldMembers();
}

void BulletWorld::Unregister(RigidBody& body) {
    if (ColliderEntry* entry = body.attached_) {
        Detach(*entry);
        Rebuild(*entry);
    }
    std::erase(bodies_, &body);
    body.world_ = nullptr;
    body.pendingForce_ = body.pendingPointForce_ = body.pendingMoment_ = glm::vec3(0.0f);
    UpdateWorldMembers();
}

void BulletWorld::Changed(RigidBody& body) {
    if (body.attached_ != nullptr) {
        Rebuild(*body.attached_);
    }
}

void BulletWorld::SetVelocities(RigidBody& body) {
    if (body.attached_ == nullptr) {
        return;
    }
    auto* rigid = btRigidBody::upcast(body.attached_->collision.get());
    rigid->setLinearVelocity(ToBt(body.velocity_));
    rigid->setAngularVelocity(ToBt(body.angularVelocity_));
    rigid->activate(true);
}

void BulletWorld::Attach(RigidBody& body, ColliderEntry& entry) {
    entry.rigid = &body;
    body.attached_ = &entry;
    ++simulatedCount_;
    Rebuild(entry);
}

void BulletWorld::Detach(ColliderEntry& entry) {
    RigidBody& body = *entry.rigid;
    if (const auto* rigid = btRigidBody::upcast(entry.collision.get())) {
        body.velocity_ = ToGlm(rigid->getLinearVelocity());
        body.angularVelocity_ = ToGlm(rigid->getAngularVelocity());
    }
    body.attached_ = nullptr;
    entry.rigid = nullptr;
    --simulatedCount_;
}

// ---- Bullet objects ----------------------------------------------------------------------------

void BulletWorld::Rebuild(ColliderEntry& e) {
    if (e.collision) {
        if (const auto* old = btRigidBody::upcast(e.collision.get()); old && e.rigid) {
            e.rigid->velocity_ = ToGlm(old->getLinearVelocity());
            e.rigid->angularVelocity_ = ToGlm(old->getAngularVelocity());
        }
        RemoveFromWorld(e);
        e.collision.reset();
    }
    const Transform::WorldPose pose = e.owner->transform().worldPose();
    BuiltShape built = BuildShape(*e.collider, pose.scale);
    e.shape = std::move(built.shape);
    e.origin = built.origin;
    e.scale = pose.scale;
    e.layer = e.owner->layer();
    e.trigger = e.collider->IsTrigger();
    e.parent = e.owner->transform().parent();
    const btTransform placed = ToBt(pose.position + pose.rotation * e.origin, pose.rotation);
    e.placed = placed;
    btVector3 localMin, localMax;
    e.shape->getAabb(btTransform::getIdentity(), localMin, localMax);
    e.localCenter = (localMin + localMax) * 0.5f;
    e.localHalf = (localMax - localMin) * 0.5f;

    if (e.rigid != nullptr) {
        float mass = e.rigid->mass();
        if (!(mass > 0.0f) || !std::isfinite(mass)) {
            scene_.log().Warning("RigidBody on " + e.owner->Path() + ": mass " +
                                 std::to_string(mass) + " is not positive; using 1");
            mass = 1.0f;
        }
        btVector3 inertia(0, 0, 0);
        e.shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, e.shape.get(), inertia);
        info.m_startWorldTransform = placed;
        auto body = std::make_unique<btRigidBody>(info);
        body->setLinearVelocity(ToBt(e.rigid->velocity_));
        body->setAngularVelocity(ToBt(e.rigid->angularVelocity_));
        if (!e.rigid->useGravity()) {
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        }
        e.writtenPosition = pose.position;
        e.writtenRotation = pose.rotation;
        e.collision = std::move(body);
    } else {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(e.shape.get());
        object->setWorldTransform(placed);
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        e.collision = std::move(object);
    }
    if (e.trigger) {
        e.collision->setCollisionFlags(e.collision->getCollisionFlags() |
                                       btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    e.collision->setUserPointer(&e);
    if (BelongsInWorld(e)) {
        AddToWorld(e);
    }
    RefreshBox(e);
    boxes_.Insert(e.leaf, e.layer, e.trigger, e.aabbMin, e.aabbMax, &e);
}

bool BulletWorld::BelongsInWorld(const ColliderEntry& e) const {
    return e.rigid != nullptr || (!e.trigger && plainInWorld_);
}

void BulletWorld::UpdateWorldMembers() {
    const bool wanted = simulatedCount_ > 0;
    if (wanted == plainInWorld_) {
        return;
    }
    plainInWorld_ = wanted;
    for (const auto& entry : entries_) {
        if (entry->rigid != nullptr || entry->trigger) {
            continue;
        }
        if (wanted) {
            AddToWorld(*entry);
        } else {
            RemoveFromWorld(*entry);
        }
    }
}

void BulletWorld::RefreshBox(ColliderEntry& e) {
    // The shape's own box turned into the world: exact for spheres and unturned boxes, a
    // little loose for turned ones, which the exact tests behind it do not mind.
    const btVector3 oldMin = e.aabbMin;
    const btMatrix3x3& basis = e.placed.getBasis();
    const btVector3 center = e.placed * e.localCenter;
    const btVector3 reach(basis[0].absolute().dot(e.localHalf),
                          basis[1].absolute().dot(e.localHalf),
                          basis[2].absolute().dot(e.localHalf));
    e.aabbMin = center - reach;
    e.aabbMax = center + reach;
    boxes_.Move(e.leaf, e.aabbMin, e.aabbMax, e.aabbMin - oldMin);
}

void BulletWorld::AddToWorld(ColliderEntry& e) {
    e.simulated = true;
    e.collision->setWorldTransform(e.placed);
    const int kinds = (e.trigger ? PairFilter::kTrigger : 0) | (e.rigid ? PairFilter::kBody : 0);
    if (auto* body = btRigidBody::upcast(e.collision.get()); body != nullptr && e.rigid) {
        world_->addRigidBody(body, e.layer, kinds);
        if (!e.rigid->useGravity()) {
            body->setGravity(btVector3(0, 0, 0));
        }
    } else {
        world_->addCollisionObject(e.collision.get(), e.layer, kinds);
        // Asleep, so that Bullet leaves its box to SyncEntry.
        e.collision->forceActivationState(ISLAND_SLEEPING);
    }
}

void BulletWorld::RemoveFromWorld(ColliderEntry& e) {
    if (e.simulated) {
        world_->removeCollisionObject(e.collision.get());
        e.simulated = false;
    }
}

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

// ---- the frame's step ----------------------------------------------------------------------

void BulletWorld::Step(float deltaTime) {
    RefreshLayers();
    SyncTransforms();
    if (simulatedCount_ > 0 && deltaTime > 0.0f) {
        Integrate(std::min(deltaTime, 0.05f));
    }
    FindTriggerOverlaps();
    contacts_.Update(overlapping_);
    contacts_.Deliver(scene_);
}

void BulletWorld::Integrate(float deltaTime) {
    for (RigidBody* body : bodies_) {
        if (body->attached_ == nullptr) {
            continue;
        }
        auto* rigid = btRigidBody::upcast(body->attached_->collision.get());
        const glm::vec3 pointForce = body->pendingPointForce_;
        const glm::vec3 force = body->pendingForce_ + pointForce;
        if (force != glm::vec3(0.0f) || body->pendingMoment_ != glm::vec3(0.0f)) {
            // The sum of (point - centre) x force, from the sums kept by AddForceAtPosition.
            const glm::vec3 centre = ToGlm(rigid->getWorldTransform().getOrigin());
            const glm::vec3 torque = body->pendingMoment_ - glm::cross(centre, pointForce);
            rigid->applyCentralForce(ToBt(force));
            rigid->applyTorque(ToBt(torque));
            rigid->activate(true);
        }
        body->pendingForce_ = body->pendingPointForce_ = body->pendingMoment_ = glm::vec3(0.0f);
    }
    world_->stepSimulation(deltaTime, 0);
    for (RigidBody* body : bodies_) {
        ColliderEntry* e = body->attached_;
        if (e == nullptr) {
            continue;
        }
        const auto* rigid = btRigidBody::upcast(e->collision.get());
        body->velocity_ = ToGlm(rigid->getLinearVelocity());
        body->angularVelocity_ = ToGlm(rigid->getAngularVelocity());
        if (!rigid->isActive()) {
            continue;
        }
        const btTransform& placed = rigid->getWorldTransform();
        const glm::quat rotation = glm::normalize(ToGlm(placed.getRotation()));
        const glm::vec3 position = ToGlm(placed.getOrigin()) - rotation * e->origin;
        Transform& transform = e->owner->transform();
        transform.SetPosition(position);
        transform.SetRotation(rotation);
        e->writtenPosition = position;
        e->writtenRotation = rotation;
        e->placed = placed;
        RefreshBox(*e);
    }
}

void BulletWorld::FindTriggerOverlaps() {
    overlapping_.clear();
    candidatePairs_.clear();
    boxes_.FindTriggerPairs(matrix_, candidatePairs_);
    for (const auto& [first, second] : candidatePairs_) {
        const ColliderEntry& a = *static_cast<const ColliderEntry*>(first);
        const ColliderEntry& b = *static_cast<const ColliderEntry*>(second);
        if (a.owner == b.owner || Carries(a, b) || Carries(b, a)) {
            continue;
        }
        // Leaves are larger than their colliders: the exact boxes tell first.
        if (!TestAabbAgainstAabb2(a.aabbMin, a.aabbMax, b.aabbMin, b.aabbMax) ||
            !ConvexOverlap(*a.shape, a.placed, *b.shape, b.placed)) {
            continue;
        }
        if (a.serial < b.serial) {
            overlapping_.push_back({a.collider, b.collider});
        } else {
            overlapping_.push_back({b.collider, a.collider});
        }
    }
}

// ---- queries -----------------------------------------------------------------------------------

template <typename Test>
void BulletWorld::Query(const btVector3& min, const btVector3& max, LayerMask mask,
                        Test&& overlaps) {
    RefreshLayers();
    SyncTransforms();
    candidates_.clear();
    boxes_.Query(min, max, mask, candidates_);
    scratch_.clear();
    for (void* candidate : candidates_) {
        auto* entry = static_cast<ColliderEntry*>(candidate);
        if (overlaps(*entry)) {
            scratch_.push_back(entry);
        }
    }
    std::sort(scratch_.begin(), scratch_.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->serial < b->serial; });
}

std::vector<Collider*> BulletWorld::OverlapSphere(glm::vec3 center, float radius, LayerMask mask) {
    std::vector<Collider*> found;
    if (!(radius >= 0.0f) || !std::isfinite(radius) || !Finite(center)) {
        return found;
    }
    const btVector3 middle = ToBt(center);
    const glm::vec3 reach(radius);
    Query(ToBt(center - reach), ToBt(center + reach), mask, [&](const ColliderEntry& entry) {
        return SphereOverlap(middle, radius, *entry.shape, entry.placed);
    });
    found.reserve(scratch_.size());
    for (const ColliderEntry* entry : scratch_) {
        found.push_back(entry->collider);
    }
    return found;
}

int BulletWorld::OverlapBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat rotation,
                            std::span<Collider*> results, LayerMask mask) {
    const glm::vec3 half = glm::abs(halfExtents);
    if (results.empty() || !Finite(center) || !Finite(half) ||
        !std::isfinite(glm::dot(rotation, rotation))) {
        return 0;
    }
    rotation = glm::normalize(rotation);
    btBoxShape probe(ToBt(half));
    probe.setMargin(0.0f);
    const btTransform pose = ToBt(center, rotation);
    // The turned box's world extents: |R| times the half extents.
    const glm::mat3 axes = glm::mat3_cast(rotation);
    const glm::vec3 reach =
        glm::abs(axes[0]) * half.x + glm::abs(axes[1]) * half.y + glm::abs(axes[2]) * half.z;
    Query(ToBt(center - reach), ToBt(center + reach), mask, [&](const ColliderEntry& entry) {
        return ConvexOverlap(probe, pose, *entry.shape, entry.placed);
    });
    const std::size_t count = std::min(results.size(), scratch_.size());
    for (std::size_t i = 0; i < count; ++i) {
        results[i] = scratch_[i]->collider;
    }
    return static_cast<int>(count);
}

}  // namespace platform::detail
