#pragma once
// Resources: data assets and templates by resource path, e.g. "Levels/Level3/Chunk_A".
// A query path names a folder (or one resource); "" is the whole resource set. Results come in
// path order. Reached as Engine::Current().Service<Resources>().
//
// Tests add resources in memory (Add, AddTemplate); ContentResources (ContentResources.h) fills
// it from the content folder.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Asset.h"
#include "platform/scene/SceneObject.h"

namespace platform {

class Resources {
public:
    virtual ~Resources() = default;

    void Add(std::string path, std::shared_ptr<Asset> asset) {
        asset->SetResourcePath(path);
        assets_[std::move(path)] = std::move(asset);
    }
    // `root` is the root object of a template in the engine's template store.
    void AddTemplate(std::string path, SceneObject& root) {
        templates_[std::move(path)] = root.ref();
    }

    // Every asset of type T at or below `path`.
    template <typename T>
    std::vector<std::shared_ptr<T>> LoadAll(std::string_view path) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& asset : LoadAllAssets(path)) {
            if (auto typed = std::dynamic_pointer_cast<T>(asset)) {
                out.push_back(std::move(typed));
            }
        }
        return out;
    }
    // The asset of type T at exactly `path`, or nullptr.
    template <typename T>
    std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(LoadAsset(path));
    }
    // Overridden by the content loader (ContentResources) to read from disk on demand.
    // Template roots at or below `path` (their root objects, in the template store).
    virtual std::vector<SceneObject*> LoadAllTemplates(std::string_view path);
    virtual SceneObject* LoadTemplate(std::string_view path);
    virtual std::vector<std::shared_ptr<Asset>> LoadAllAssets(std::string_view path);
    virtual std::shared_ptr<Asset> LoadAsset(std::string_view path);

protected:
    static bool Under(std::string_view resource, std::string_view folder) {
        if (folder.empty()) {
            return true;
        }
        if (resource.size() < folder.size() || resource.substr(0, folder.size()) != folder) {
            return false;
        }
        return resource.size() == folder.size() || resource[folder.size()] == '/';
    }
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> assets_;
    std::map<std::string, Ref<SceneObject>, std::less<>> templates_;
};

}  // namespace platform
