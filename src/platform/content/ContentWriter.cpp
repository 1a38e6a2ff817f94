/*
 * Turns live objects and data assets into Json trees, leaving the file output to the caller.
 * ObjectJson goes depth first: the object's own keys, then its components, then a call to itself
 * for each child it keeps. AssetJson handles one flat asset. Both hand field values to a
 * JsonFieldWriter through AcceptFields, along with a JSON pointer that says where in the file a
 * reference could not be named.
 */
#include "platform/content/ContentWriter.h"

#include <cmath>

#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace platform {
namespace {

// Euler angles come back from the quaternion with float noise (89.99999); authored angles are
// never that fine, so keep thousandths.
glm::vec3 Tidy(glm::vec3 degrees) {
    for (int i = 0; i < 3; ++i) {
        degrees[i] = std::round(degrees[i] * 1000.0f) / 1000.0f + 0.0f;  // + 0 turns -0 into 0
    }
    return degrees;
}

Json TransformJson(const Transform& transform) {
    Json json = Json::object();
    if (transform.localPosition() != glm::vec3(0.0f)) {
        json["position"] = VectorJson(transform.localPosition());
    }
    // Only the rotation is rounded; position and scale are compared and written as stored. An
    // angle of 0.0004 rounds to 0, so a turn that small on all three axes leaves the key out.
    const glm::vec3 rotation = Tidy(transform.localEuler());
    if (rotation != glm::vec3(0.0f)) {
        json["rotation"] = VectorJson(rotation);
    }
    if (transform.localScale() != glm::vec3(1.0f)) {
        json["scale"] = VectorJson(transform.localScale());
    }
    return json;
}

}  // namespace

Json ObjectJson(SceneObject& object, const std::string& pointer, const WriteContext& context) {
    Json json = Json::object();
    json["name"] = object.name();
    if (!object.tag().empty()) {
        json["tag"] = object.tag();
    }
    if (object.layer() != 0) {
        json["layer"] = object.layer();
    }
    if (!object.IsActive()) {
        json["active"] = false;
    }
    if (Json transform = TransformJson(object.transform()); !transform.empty()) {
        json["transform"] = std::move(transform);
    }
    if (!object.components().empty()) {
        Json components = Json::array();
        const std::string listPointer = JsonPointer(pointer, "components");
        for (const auto& component : object.components()) {
            Json entry = Json::object();
            entry["type"] = std::string(component->TypeName());
            if (!component->IsEnabled()) {
                entry["enabled"] = false;
            }
            // components.size() is the index this entry is about to take. The writer keeps a
            // reference to entry, so entry is moved away only after AcceptFields.
            JsonFieldWriter fields(entry, JsonPointer(listPointer, components.size()), context);
            component->AcceptFields(fields);
            components.push_back(std::move(entry));
        }
        json["components"] = std::move(components);
    }
    Json children = Json::array();
    const std::string listPointer = JsonPointer(pointer, "children");
    for (const Transform* child : object.transform().children()) {
        // The index counts written children only: with the second of three removed, the third is
        // written at index 1.
        if (!child->IsRemoved()) {
            children.push_back(
                ObjectJson(child->object(), JsonPointer(listPointer, children.size()), context));
        }
    }
    if (!children.empty()) {
        json["children"] = std::move(children);
    }
    return json;
}

Json AssetJson(Asset& asset, const WriteContext& context) {
    Json json = Json::object();
    json["type"] = std::string(asset.TypeName());
    // The empty pointer stands for the whole document, since an asset's fields sit at the top
    // level.
    JsonFieldWriter fields(json, "", context);
    asset.AcceptFields(fields);
    return json;
}

}  // namespace platform
