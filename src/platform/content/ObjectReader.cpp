/*
 * Builds scene objects from parsed JSON, depth first: each object is created, given its settings
 * and components, and then its children are read with its transform as their parent. Every
 * component gets its plain fields at once and is queued with its JSON, so that ReadReferences can
 * offer the same fields again under the second context, when objects later in the file can be
 * found too. The roots are shared state: ObjectInFile searches them to resolve paths, and
 * RemoveAll takes them out of their scene when reading fails.
 */
#include "platform/content/ObjectReader.h"

#include <algorithm>
#include <array>

#include "platform/scene/Scene.h"

namespace platform {
namespace {

// A key that ReadObject learns to read must be added here as well, or the file is refused before
// the key is reached.
constexpr std::array kObjectKeys = {"name",      "tag",        "layer",   "active",
                                    "transform", "components", "children"};
constexpr std::array kTransformKeys = {"position", "rotation", "scale"};

// N is deduced from the list, so one function serves key lists of different lengths.
template <std::size_t N>
void RejectUnknownKeys(const Json& json, const std::string& pointer, const ReadContext& context,
                       const std::array<const char*, N>& known, std::string_view what) {
    for (const auto& item : json.items()) {
        const std::string& key = item.key();  // a plain name: clang 14 cannot capture a binding
        if (std::find_if(known.begin(), known.end(), [&](const char* k) { return key == k; }) ==
            known.end()) {
            context.Fail(JsonPointer(pointer, key),
                         "unknown key \"" + key + "\" of " + std::string(what));
        }
    }
}

const Json& ArrayMember(const Json& json, const char* key, const std::string& pointer,
                        const ReadContext& context) {
    // The key must be present, as at() throws the library's own exception otherwise; callers test
    // contains first. The result refers into `json`.
    const Json& member = json.at(key);
    if (!member.is_array()) {
        context.Fail(JsonPointer(pointer, key), "expected a list [...], got " + Describe(member));
    }
    return member;
}

}  // namespace

ObjectReader::ObjectReader(std::string file, const ComponentRegistry& registry,
                           ReferenceResolver& outside)
    : values_{file, *this, ReadPass::Values},
      references_{std::move(file), *this, ReadPass::References},
      registry_(registry),
      outside_(outside) {}

SceneObject& ObjectReader::ReadRoot(const Json& json, const std::string& pointer, Scene& scene) {
    return ReadObject(json, pointer, scene, nullptr, 1);
}

SceneObject& ObjectReader::ReadObject(const Json& json, const std::string& pointer, Scene& scene,
                                      Transform* parent, int depth) {
    // Checked on entry, so depth 256 is still read and a child at depth 257 fails before it is
    // created.
    if (depth > kMaxDepth) {
        values_.Fail(pointer,
                     "objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
    }
    if (!json.is_object()) {
        values_.Fail(pointer, "expected an object {\"name\": ...}, got " + Describe(json));
    }
    RejectUnknownKeys(json, pointer, values_, kObjectKeys, "an object");
    if (!json.contains("name")) {
        values_.Fail(pointer, "an object needs a \"name\"");
    }
    std::string name;
    ReadValue(json["name"], JsonPointer(pointer, "name"), values_, name);
    // The name is needed to create the object, so it is read first. Every check above comes before
    // this call, and a failure there adds no object for this JSON.
    SceneObject& object = scene.CreateUnbuilt(std::move(name), parent);
    if (parent == nullptr) {
        // Tracked at once, so that RemoveAll also finds a root whose reading fails.
        roots_.push_back(&object);
    }
    // Each key from here on is optional; when it is absent no setter runs and the object keeps the
    // state it was created with.
    if (json.contains("tag")) {
        std::string tag;
        ReadValue(json["tag"], JsonPointer(pointer, "tag"), values_, tag);
        object.SetTag(std::move(tag));
    }
    if (json.contains("layer")) {
        int layer = 0;
        const std::string where = JsonPointer(pointer, "layer");
        ReadValue(json["layer"], where, values_, layer);
        // Both ends are allowed: 0 and 31 pass, 32 fails.
        if (layer < 0 || layer > 31) {
            values_.Fail(where, "layer " + std::to_string(layer) + " is outside 0-31");
        }
        object.SetLayer(layer);
    }
    if (json.contains("active")) {
        bool active = true;
        ReadValue(json["active"], JsonPointer(pointer, "active"), values_, active);
        object.SetActive(active);
    }
    if (json.contains("transform")) {
        ReadTransform(json["transform"], JsonPointer(pointer, "transform"), object.transform());
    }
    if (json.contains("components")) {
        const Json& components = ArrayMember(json, "components", pointer, values_);
        // Built once for the list, then extended by the index, as in "/components/2" for the third
        // component of an object whose own pointer is empty.
        const std::string listPointer = JsonPointer(pointer, "components");
        for (std::size_t i = 0; i < components.size(); ++i) {
            ReadComponent(components[i], JsonPointer(listPointer, i), object);
        }
    }
    if (json.contains("children")) {
        const Json& children = ArrayMember(json, "children", pointer, values_);
        const std::string listPointer = JsonPointer(pointer, "children");
        for (std::size_t i = 0; i < children.size(); ++i) {
            ReadObject(children[i], JsonPointer(listPointer, i), scene, &object.transform(),
                       depth + 1);
        }
    }
    return object;
}

void ObjectReader::ReadTransform(const Json& json, const std::string& pointer,
                                 Transform& transform) {
    if (!json.is_object()) {
        values_.Fail(pointer,
                     "expected {\"position\", \"rotation\", \"scale\"}, got " + Describe(json));
    }
    RejectUnknownKeys(json, pointer, values_, kTransformKeys, "a transform");
    // One variable serves all three keys; each setter runs only when its key is present, after
    // ReadValue has been given the variable.
    glm::vec3 value{0.0f};
    if (json.contains("position")) {
        ReadValue(json["position"], JsonPointer(pointer, "position"), values_, value);
        transform.SetLocalPosition(value);
    }
    if (json.contains("rotation")) {
        ReadValue(json["rotation"], JsonPointer(pointer, "rotation"), values_, value);
        transform.SetLocalEuler(value);
    }
    if (json.contains("scale")) {
        ReadValue(json["scale"], JsonPointer(pointer, "scale"), values_, value);
        transform.SetLocalScale(value);
    }
}

void ObjectReader::ReadComponent(const Json& json, const std::string& pointer,
                                 SceneObject& object) {
    if (!json.is_object()) {
        values_.Fail(pointer, "expected a component {\"type\": ...}, got " + Describe(json));
    }
    if (!json.contains("type")) {
        values_.Fail(pointer, "a component needs a \"type\"");
    }
    std::string type;
    const std::string typePointer = JsonPointer(pointer, "type");
    ReadValue(json["type"], typePointer, values_, type);
    auto component = registry_.CreateComponent(type);
    // The code below uses the component without another test, so Fail must not return.
    if (!component) {
        values_.Fail(typePointer, "unknown component type \"" + type + "\"");
    }
    if (json.contains("enabled")) {
        bool enabled = true;
        ReadValue(json["enabled"], JsonPointer(pointer, "enabled"), values_, enabled);
        component->SetEnabled(enabled);
    }
    JsonFieldReader fields(json, pointer, values_);
    component->AcceptFields(fields);
    // "type" and "enabled" are named as allowed because this method reads them itself.
    fields.RejectUnknownMembers({"type", "enabled"}, type);
    // The raw pointer has to be taken before the move in the next line empties `component`. The
    // entry owns neither the component nor the JSON, so both must stay alive until ReadReferences
    // has run.
    pending_.push_back({component.get(), &json, pointer});
    object.AttachComponent(std::move(component));
}

void ObjectReader::ReadReferences() {
    for (const auto& [component, json, pointer] : pending_) {
        // Runs the same AcceptFields as the first pass; only the context differs.
        JsonFieldReader fields(*json, pointer, references_);
        component->AcceptFields(fields);
    }
    // A later call then handles only components read since this one.
    pending_.clear();
}

void ObjectReader::RemoveAll() {
    for (SceneObject* root : roots_) {
        root->scene().RemoveNow(*root);
    }
    roots_.clear();
    // The queued entries point at components of the removed trees, so they must go too. Afterwards
    // the reader is empty and a second call does nothing.
    pending_.clear();
}

SceneObject* ObjectReader::ObjectInFile(std::string_view path) {
    // "Car/Wheel/Bolt" looks for a root named "Car" and then for "Wheel/Bolt" below it. Without a
    // slash the whole path is the root's name.
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (SceneObject* root : roots_) {
        if (root->name() != rootName || root->IsRemoved()) {
            continue;
        }
        if (slash == std::string_view::npos) {
            return root;
        }
        // A miss goes on to the next root, so with two roots of the same name the second is
        // searched as well.
        if (Transform* found = root->transform().Find(path.substr(slash + 1))) {
            return &found->object();
        }
    }
    return nullptr;
}

}  // namespace platform
