#pragma once
// SceneObject: a named node of the scene with a tag, a layer (0-31), an active flag, a Transform
// and the components it owns. Objects are made by Scene (CreateObject, Instantiate) and owned by
// it; everyone else holds Ref<SceneObject> or a plain reference for the duration of a call.

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/scene/PooledAlloc.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace platform {

class Component;
class Scene;
class Tween;

class SceneObject : public std::enable_shared_from_this<SceneObject> {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Scene& scene() const { return *scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool HasTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);
    // Grows whenever any object's layer changes: caches sorted by layer (physics) check it
    // instead of every object.
    static std::uint64_t LayerChangeCount() { return layerChanges_; }

    // active flag is this object's own switch; active in the tree also needs every ancestor on.
    bool IsActive() const { return active_; }
    bool IsActiveInTree() const { return activeInTree_; }
    void SetActive(bool active);

    bool IsRemoved() const { return removed_; }
    // Caches that keep raw pointers to objects (an animator's bones) mark them tracked and
    // look again only when TrackedRemovals() has grown: it counts removals of tracked objects.
    void TrackRemoval() { tracked_ = true; }
    static std::uint64_t TrackedRemovals() { return trackedRemovals_; }
    bool IsTemplate() const { return isTemplate_; }
    bool SurvivesSceneLoad() const { return survivesLoad_; }
    // "parent/child" names from the root, for log lines.
    std::string Path() const;

    // Components
    template <typename T, typename... Args>
    T& Add(Args&&... args) {
        auto component = MakePooled<T>(std::forward<Args>(args)...);
        T& ref = *component;
        AttachComponent(std::move(component));
        return ref;
    }
    void AttachComponent(std::shared_ptr<Component> component);
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    template <typename T>
    T* FindComponent() const {
        for (const auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get())) {
                return typed;
            }
        }
        return nullptr;
    }
    template <typename T>
    Ref<T> FindComponentRef() const {
        for (const auto& c : components_) {
            if (auto typed = std::dynamic_pointer_cast<T>(c)) {
                return Ref<T>(typed);
            }
        }
        return {};
    }
    template <typename T>
    std::vector<T*> FindComponentsInTree(bool includeInactive = false);

    Ref<SceneObject> ref() { return Ref<SceneObject>(shared_from_this()); }

private:
    friend struct LayoutCheck<SceneObject>;
    friend class Scene;
    friend class Transform;
    friend class Component;
    friend class Tweens;
    void RefreshActiveInTree(bool parentActive);

    // The first cache line (after the shared-from-this base) holds what every frame's checks
    // read: the scene, the flags and the bookkeeping. The transform starts the next line.
    Scene* scene_;
    int layer_ = 0;
    bool active_ = true;
    bool activeInTree_ = true;
    bool removed_ = false;
    bool tracked_ = false;
    bool removalQueued_ = false;
    bool isTemplate_ = false;
    bool built_ = false;  // phases run once the build of its tree is complete
    bool survivesLoad_ = false;
    std::size_t storeIndex_ = 0;
    Tween* tweens_ = nullptr;  // the first of this object's tweens (Tweens keeps the list)
    Transform transform_;
    std::string name_;
    std::string tag_ = "";
    std::vector<std::shared_ptr<Component>> components_;
    static inline std::uint64_t layerChanges_ = 0;
    static inline std::uint64_t trackedRemovals_ = 0;
};

inline bool Transform::IsRemoved() const {
    return owner_->IsRemoved();
}

template <typename T>
std::vector<T*> SceneObject::FindComponentsInTree(bool includeInactive) {
    std::vector<T*> found;
    std::vector<SceneObject*> stack{this};
    while (!stack.empty()) {
        SceneObject* object = stack.back();
        stack.pop_back();
        if (!includeInactive && !object->IsActiveInTree()) {
            continue;
        }
        for (const auto& c : object->components_) {
            if (auto* typed = dynamic_cast<T*>(c.get())) {
                found.push_back(typed);
            }
        }
        const auto& kids = object->transform_.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            stack.push_back(&(*it)->object());
        }
    }
    return found;
}

}  // namespace platform
