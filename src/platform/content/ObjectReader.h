#pragma once
// ObjectReader: builds the object trees of one content file (a scene's roots, or a template's
// one root) into a scene without running phases (Scene::CreateUnbuilt), in two passes:
//   ReadRoot        objects, transforms, components and their plain field values;
//   ReadReferences  every reference, once all the file's objects exist.
// The caller then completes the build (live scene) or keeps the trees (template store).
//
// Object keys: "name" (required), "tag", "layer" (0-31), "active", "transform" {"position",
// "rotation" (Euler degrees), "scale"}, "components" [{"type", "enabled", fields...}],
// "children" [objects]. See docs/content.md.

#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ComponentRegistry.h"
#include "platform/content/FieldReader.h"
#include "platform/content/Json.h"

namespace platform {

class Scene;

class ObjectReader final : private ReferenceResolver {
public:
    // Objects nest at most this deep (a root is at depth 1).
    static constexpr int kMaxDepth = 256;

    // `outside` resolves templates and data assets; the file's own objects resolve here.
    ObjectReader(std::string file, const ComponentRegistry& registry, ReferenceResolver& outside);

    // Pass one for the object at `pointer` of the file. `json` must outlive the reader.
    SceneObject& ReadRoot(const Json& json, const std::string& pointer, Scene& scene);
    // Pass two for every object read so far.
    void ReadReferences();
    // Removes every object read, after a failure.
    void RemoveAll();

    const std::vector<SceneObject*>& roots() const { return roots_; }

private:
    struct PendingFields {
        Component* component;
        const Json* json;
        std::string pointer;
    };

    SceneObject& ReadObject(const Json& json, const std::string& pointer, Scene& scene,
                            Transform* parent, int depth);
    void ReadTransform(const Json& json, const std::string& pointer, Transform& transform);
    void ReadComponent(const Json& json, const std::string& pointer, SceneObject& object);

    SceneObject* ObjectInFile(std::string_view path) override;
    SceneObject* Template(std::string_view path) override { return outside_.Template(path); }
    std::shared_ptr<Asset> DataAsset(std::string_view path) override {
        return outside_.DataAsset(path);
    }

    ReadContext values_;
    ReadContext references_;
    const ComponentRegistry& registry_;
    ReferenceResolver& outside_;
    std::vector<SceneObject*> roots_;
    std::vector<PendingFields> pending_;
};

}  // namespace platform
