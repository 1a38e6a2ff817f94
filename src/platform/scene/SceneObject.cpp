/*
 * Holds an object's own state (name, layer, activity, components) and leaves the running of phases
 * to its Scene. SetActive and AttachComponent change the local state first and then call the
 * scene, which reads that state to decide which phases to run. The effective activity is cached in
 * activeInTree_, so it has to be refreshed whenever the object's own flag or its parent's activity
 * changes.
 */
#include "platform/scene/SceneObject.h"

#include <cxxabi.h>
#include <stdexcept>

#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"

namespace platform {

// Every frame's checks read the flags and bookkeeping: one line, right before the transform.
template <>
struct LayoutCheck<SceneObject> {
    SR_FIELDS_WITHIN_LINES(SceneObject, tweens_, 1)
};

std::string DemangledTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns memory from malloc, hence std::free as the deleter. If demangling
    // fails, the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && name ? std::string(name.get()) : type.name();
    // Drop namespaces: "game::Squad" reads "Squad".
    if (auto colon = full.rfind("::");
        colon != std::string::npos && full.find('<') == std::string::npos) {
        return full.substr(colon + 2);
    }
    return full;
}

namespace detail {
SceneObject* OwnerOf(const Component& component) {
    return &component.object();
}
SceneObject* OwnerOf(const Transform& transform) {
    return &transform.object();
}
std::shared_ptr<SceneObject> SharedObject(SceneObject& object) {
    return object.shared_from_this();
}
std::shared_ptr<Transform> SharedTransform(SceneObject& object) {
    return object.transform().shared();
}
std::shared_ptr<Component> SharedComponent(Component& component) {
    return component.shared_from_this();
}
const std::vector<std::shared_ptr<Component>>& ComponentsOf(const SceneObject& object) {
    return object.components();
}
}  // namespace detail

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), transform_(*this), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        throw std::out_of_range("layer " + std::to_string(layer) + " of " + Path() +
                                " is outside 0-31");
    }
    // layerChanges_ counts real changes only; setting the current layer again leaves it alone.
    if (layer != layer_) {
        layer_ = layer;
        ++layerChanges_;
    }
}

void SceneObject::SetActive(bool active) {
    if (active_ == active) {
        return;
    }
    active_ = active;
    // Under an inactive parent the effective state stays off, so the scene finds no change and
    // runs no phases.
    scene_->RefreshActivity(*this);
}

std::string SceneObject::Path() const {
    std::string path = name_;
    // Climbs to the root, putting each parent in front: "c", "b/c", "a/b/c". Scene::FindObject
    // takes paths of this form.
    for (const Transform* t = transform_.parent(); t != nullptr; t = t->parent()) {
        path = t->object().name() + "/" + path;
    }
    return path;
}

void SceneObject::AttachComponent(std::shared_ptr<Component> component) {
    if (component->owner_ != nullptr) {
        throw std::logic_error("component " + std::string(component->TypeName()) +
                               " already belongs to " + component->owner_->Path());
    }
    // Set before activation, because ActivateComponent reaches the object through owner_.
    component->owner_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    // On an unbuilt or inactive object the component just waits; CompleteBuild or RefreshActivity
    // activates it later.
    if (built_ && activeInTree_ && !scene_->IsTemplateStore()) {
        scene_->ActivateComponent(ref);
    }
}

void SceneObject::RefreshActiveInTree(bool parentActive) {
    activeInTree_ = parentActive && active_;
}

}  // namespace platform
