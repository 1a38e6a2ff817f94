#pragma once
// ContentResources: the Resources of a content folder. A resource path is a file's path below
// the folder without ".json" ("Levels/Level0" is <content>/Levels/Level0.json). Templates and
// data assets load on first use and stay cached; a folder query loads every file below it, in
// path order. Scene files are built into a live scene with LoadScene.
//
// What a file holds follows from its top-level object: "type" makes it a data asset,
// "objects" a scene, anything else is one object: a template's root. See docs/content.md.
// Every problem with a file is a ContentError naming the file, the JSON path and the problem.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ComponentRegistry.h"
#include "platform/content/FieldReader.h"
#include "platform/content/Json.h"
#include "platform/content/Resources.h"

namespace platform {

class Scene;

class ContentResources final : public Resources, private ReferenceResolver {
public:
    // Templates are built into `templateStore` (the engine's templates()).
    ContentResources(std::filesystem::path contentDir, const ComponentRegistry& registry,
                     Scene& templateStore);
    // Data assets may name each other; their references are cleared here so that such a
    // cycle of shared ownership does not outlive the resources.
    ~ContentResources() override;
    ContentResources(const ContentResources&) = delete;
    ContentResources& operator=(const ContentResources&) = delete;

    const std::filesystem::path& contentDir() const { return dir_; }
    std::filesystem::path FileOf(std::string_view resourcePath) const;

    std::vector<SceneObject*> LoadAllTemplates(std::string_view path) override;
    SceneObject* LoadTemplate(std::string_view path) override;
    std::vector<std::shared_ptr<Asset>> LoadAllAssets(std::string_view path) override;
    std::shared_ptr<Asset> LoadAsset(std::string_view path) override;

    // Builds the scene file at `path` into `scene`: every object unbuilt, then every reference,
    // then Scene::CompleteBuild of each root in file order. On a ContentError nothing of the
    // file is left in the scene.
    void LoadScene(Scene& scene, std::string_view path);

    // Writes a data asset back to its file (its resource path), atomically. A new asset is
    // given its path with Add first. Throws on an I/O failure, leaving the old file as it was.
    void SaveAsset(Asset& asset);

    // The JSON these objects would be saved as: {"objects": [...]} of scene roots, or one
    // template root. References inside the trees are written by path, templates by resource
    // path.
    Json SceneJson(const std::vector<SceneObject*>& roots);
    Json TemplateJson(SceneObject& root);
    Json AssetFileJson(Asset& asset);

private:
    enum class Kind { Asset, Template, Scene };

    // A resource path that stays inside the content folder.
    static bool IsResourcePath(std::string_view path);
    // Resource paths of the files at or below `path`, in path order.
    std::vector<std::string> FilesUnder(std::string_view path) const;
    Kind KindOf(const std::string& path, const Json& json);
    // The parsed file, or nullopt when there is none.
    std::optional<Json> ReadIfPresent(std::string_view path);

    SceneObject* BuildTemplate(const std::string& path, const Json& json);
    std::shared_ptr<Asset> BuildAsset(const std::string& path, const Json& json);

    // ReferenceResolver, for the files this loads: templates and data assets by resource path
    // (a file of the other kind is an error); asset files have no objects to refer to.
    SceneObject* ObjectInFile(std::string_view) override { return nullptr; }
    SceneObject* Template(std::string_view path) override;
    std::shared_ptr<Asset> DataAsset(std::string_view path) override;

    Json WriteJson(const std::vector<SceneObject*>& roots, bool scene);
    std::optional<std::string> TemplatePathOf(const SceneObject& root) const;

    std::filesystem::path dir_;
    const ComponentRegistry& registry_;
    Scene& store_;
    std::map<std::string, Kind, std::less<>> kinds_;
};

}  // namespace platform
