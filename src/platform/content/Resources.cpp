/*
 * Looks up assets and object templates in two maps keyed by path: the LoadAll methods walk a whole
 * map and collect the entries under a path, while the others find one exact key and return null
 * when it is absent.
 */
#include "platform/content/Resources.h"

namespace platform {

std::vector<std::shared_ptr<Asset>> Resources::LoadAllAssets(std::string_view path) {
    std::vector<std::shared_ptr<Asset>> out;
    for (const auto& [key, asset] : assets_) {
        if (Under(key, path)) {
            out.push_back(asset);
        }
    }
    return out;
}

std::shared_ptr<Asset> Resources::LoadAsset(std::string_view path) {
    auto it = assets_.find(path);
    return it == assets_.end() ? nullptr : it->second;
}

std::vector<SceneObject*> Resources::LoadAllTemplates(std::string_view path) {
    std::vector<SceneObject*> out;
    for (const auto& [key, root] : templates_) {
        // An entry whose root tests false is left out of the list.
        if (Under(key, path) && root) {
            out.push_back(root.Get());
        }
    }
    return out;
}

SceneObject* Resources::LoadTemplate(std::string_view path) {
    auto it = templates_.find(path);
    return it == templates_.end() ? nullptr : it->second.Get();
}

}  // namespace platform
