#pragma once
// Component: behaviour attached to a scene object. The scene calls its phases in a fixed order
// (see Scene.h). Override only the phases a component needs.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/scene/CacheLine.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace platform {

class Collider;
template <typename T>
class Task;
using Routine = Task<void>;
class Scene;

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    virtual ~Component() = default;
    // A copy takes the fields and the enabled flag, never the owner or the phase bookkeeping.
    Component(const Component& other)
        : std::enable_shared_from_this<Component>(), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *owner_; }
    Transform& transform() const { return owner_->transform(); }
    Scene& scene() const { return owner_->scene(); }
    bool HasOwner() const { return owner_ != nullptr; }

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsLive() const { return enabled_ && owner_ && owner_->IsActiveInTree(); }
    bool IsRemoved() const { return owner_ == nullptr || owner_->IsRemoved(); }

    // The registered type name of this component ("Squad", "Collider", ...), used in content
    // files and log lines.
    virtual std::string_view TypeName() const = 0;
    // A copy of this component with every field copied; references still point at the
    // originals and are remapped by the template copy afterwards.
    virtual std::shared_ptr<Component> Clone() const = 0;
    // Offers every authored field to the visitor (see Fields.h).
    virtual void AcceptFields(FieldVisitor& visitor) = 0;

    // Cache lines from the component's start that its update reads: the update walk asks for
    // them a few components ahead. A component declares more with
    // `static constexpr int kUpdateLines = 3;` (see ComponentBase).
    virtual int UpdateLines() const { return 1; }

    // Starts a timed routine owned by this component; it ends when its scene object is removed.
    void StartRoutine(Routine routine);

protected:
    // Phases, in the order the scene calls them:
    virtual void OnCreate() {}  // when the object is made (active)
    virtual void OnEnable() {}  // after creation and each time switched on
    virtual void OnStart() {}   // once, before the first frame update
    virtual void OnTriggerContact(Collider& /*other*/) {}  // a trigger pair began to overlap
    // Every frame / after every frame's updates and posing. The base versions only tell the
    // scene that this component has nothing to do then, so that it is no longer called.
    virtual void OnUpdate() { wantsUpdate_ = false; }
    // Asks for the memory the next OnUpdate will reach through this component's references
    // (__builtin_prefetch; never a plain read of something that may miss). Called a few
    // components ahead of the update, when this component's first lines are already in. The
    // base version tells the walk not to ask again.
    virtual void PrefetchForUpdate() const { prefetchesForUpdate_ = false; }
    virtual void OnAfterUpdate() { wantsAfterUpdate_ = false; }
    virtual void OnDisable() {}  // each time switched off, and before removal
    virtual void OnRemove() {}   // when the object is removed

private:
    friend class Scene;
    friend class SceneObject;
    friend class PhaseAccess;
    friend class PhaseList;
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool wantsUpdate_ = true;
    bool wantsAfterUpdate_ = true;
    bool enabledCalled_ = false;
    mutable bool prefetchesForUpdate_ = true;
    std::uint8_t updateLines_ = 1;  // UpdateLines(), asked once on registration
    std::size_t liveIndex_ = static_cast<std::size_t>(-1);
    std::size_t updateSlot_ = static_cast<std::size_t>(-1);  // in the scene's phase lists
    std::size_t afterUpdateSlot_ = static_cast<std::size_t>(-1);
};

// ComponentBase<Derived>: gives a component its copy-based Clone, its registered name and its
// field list. Derived declares `static constexpr std::string_view kTypeName = "Squad";` and, if
// it has authored fields, a public `template <typename V> void VisitFields(V& v)`.
// A component deriving from another one names it: ComponentBase<BigSoldier, Soldier>.
template <typename Derived, typename Base = Component>
class ComponentBase : public Base {
public:
    std::string_view TypeName() const override { return Derived::kTypeName; }
    std::shared_ptr<Component> Clone() const override {
        return MakePooled<Derived>(static_cast<const Derived&>(*this));
    }
    int UpdateLines() const override {
        if constexpr (requires { Derived::kUpdateLines; }) {
            return Derived::kUpdateLines;
        } else {
            return Base::UpdateLines();
        }
    }
    void AcceptFields(FieldVisitor& visitor) override {
        if constexpr (requires(Derived & d, FieldAdapter & a) { d.VisitFields(a); }) {
            FieldAdapter adapter(visitor);
            static_cast<Derived&>(*this).VisitFields(adapter);
        }
    }
};

// Lets the physics system deliver trigger contacts to the protected phase.
class PhaseAccess {
public:
    static void TriggerContact(Component& component, Collider& other) {
        component.OnTriggerContact(other);
    }
};

// A reference to a live component, object or transform.
template <typename T>
requires std::is_base_of_v<Component, T> Ref<T> MakeRef(T& component) {
    return Ref<T>(std::static_pointer_cast<T>(component.shared_from_this()));
}
inline Ref<SceneObject> MakeRef(SceneObject& object) {
    return object.ref();
}
inline Ref<Transform> MakeRef(Transform& transform) {
    return Ref<Transform>(transform.shared());
}

}  // namespace platform
