/*
 * Builds templates, data assets and scenes from the JSON files below a folder, and writes live
 * objects back as JSON. A template or asset lookup tries the inherited cache, then the kind
 * remembered in kinds_, then the disk, where KindOf sorts the file by its top-level keys. Building
 * takes two passes, values before references; templates and assets enter the cache between the two
 * and leave it again if the second fails. References resolve through Template and DataAsset, so
 * one load can set off others. For writing, TreeNamer turns pointers back into paths.
 */
#include "platform/content/ContentResources.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "platform/content/AtomicFile.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentWriter.h"
#include "platform/content/ObjectReader.h"
#include "platform/scene/Scene.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// Names what the written trees point at: their own objects by path, template roots and assets
// by resource path.
class TreeNamer final : public ReferenceNamer {
public:
    using TemplatePath = std::function<std::optional<std::string>(const SceneObject&)>;
    TreeNamer(const std::vector<SceneObject*>& roots, TemplatePath templatePath)
        : roots_(roots), templatePath_(std::move(templatePath)) {}

    // Climbs to the topmost parent to see whether the object belongs to the trees being written.
    // That test comes first, so a template that refers to itself is written as "ref", not
    // "template". Outside those trees only a template's root has a name; anything else gives null.
    Json NameObject(const SceneObject& object) override {
        const SceneObject* root = &object;
        while (root->transform().parent() != nullptr) {
            root = &root->transform().parent()->object();
        }
        if (std::find(roots_.begin(), roots_.end(), root) != roots_.end()) {
            return Json{{"ref", object.Path()}};
        }
        if (auto path = templatePath_(object)) {
            return Json{{"template", *path}};
        }
        return nullptr;
    }
    Json NameAsset(const Asset& asset) override {
        if (asset.resourcePath().empty()) {
            return nullptr;
        }
        return Json{{"asset", asset.resourcePath()}};
    }

private:
    // Held by reference, so the caller's vector must outlive the namer.
    const std::vector<SceneObject*>& roots_;
    TemplatePath templatePath_;
};

// Clears every data asset field (lists included), leaving other fields alone.
class AssetUnlinker final : public ReferenceVisitor {
public:
    using ReferenceVisitor::Visit;
    // The using-declaration keeps the base class's other Visit overloads visible, which this
    // override would hide.
    void Visit(std::string_view, AssetSlot& asset) override { asset.Assign(nullptr); }
};

}  // namespace

ContentResources::~ContentResources() {
    AssetUnlinker unlink;
    // assets_ still holds every asset during the loop, so dropping a reference cannot destroy one
    // that is yet to be visited.
    for (const auto& [path, asset] : assets_) {
        asset->AcceptFields(unlink);
    }
}

// The registry and the template store are kept by reference and must outlive this object.
ContentResources::ContentResources(fs::path contentDir, const ComponentRegistry& registry,
                                   Scene& templateStore)
    : dir_(std::move(contentDir)), registry_(registry), store_(templateStore) {}

fs::path ContentResources::FileOf(std::string_view resourcePath) const {
    // The extension is appended, not replaced, so a dotted name survives: "a.b" becomes
    // "a.b.json", and FilesUnder strips it back to "a.b".
    return dir_ / (std::string(resourcePath) + ".json");
}

// A leading slash would make the path absolute and discard dir_ when joined; ".." would climb out
// of it. Whole parts are compared, so "a/../b" is refused while "a..b" passes.
bool ContentResources::IsResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') {
        return false;
    }
    for (const auto& part : fs::path(path)) {
        if (part == ".." || part == ".") {
            return false;
        }
    }
    return true;
}

// An empty path means the whole content folder. A path can match a file and a folder at once:
// "Levels" yields Levels.json as well as everything below Levels/.
std::vector<std::string> ContentResources::FilesUnder(std::string_view path) const {
    std::vector<std::string> found;
    if (!path.empty() && !IsResourcePath(path)) {
        return found;
    }
    std::error_code error;
    if (!path.empty() && fs::is_regular_file(FileOf(path), error)) {
        found.emplace_back(path);
    }
    const fs::path folder = path.empty() ? dir_ : dir_ / fs::path(path);
    if (fs::is_directory(folder, error)) {
        // With the error_code overloads a folder that cannot be read ends the walk without
        // throwing, and the files found so far are kept.
        for (auto it = fs::recursive_directory_iterator(folder, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_regular_file(error) && it->path().extension() == ".json") {
                fs::path relative = it->path().lexically_relative(dir_);
                relative.replace_extension();
                found.push_back(relative.generic_string());
            }
        }
    }
    // Directory iteration has no defined order; sorting makes the load order repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

std::optional<Json> ContentResources::ReadIfPresent(std::string_view path) {
    // A malformed path is treated like a missing file, so callers need only one test.
    if (!IsResourcePath(path)) {
        return std::nullopt;
    }
    const fs::path file = FileOf(path);
    std::error_code error;
    if (!fs::is_regular_file(file, error)) {
        return std::nullopt;
    }
    return ReadJsonFile(file);
}

ContentResources::Kind ContentResources::KindOf(const std::string& path, const Json& json) {
    if (!json.is_object()) {
        throw ContentError(FileOf(path).string(), "",
                           "expected an object at the top, got " + Describe(json));
    }
    // "type" is tested first, so a file with both "type" and "objects" counts as a data asset.
    const Kind kind = json.contains("type")      ? Kind::Asset
                      : json.contains("objects") ? Kind::Scene
                                                 : Kind::Template;
    // Remembered even if building fails later. It lets a lookup for another kind stop without
    // reading the file, and lets Template and DataAsset say what the file is instead.
    kinds_[path] = kind;
    return kind;
}

// ---- templates ----------------------------------------------------------------------------

SceneObject* ContentResources::LoadTemplate(std::string_view path) {
    if (SceneObject* cached = Resources::LoadTemplate(path)) {
        return cached;
    }
    // Only a different kind stops here. A template whose build failed earlier is known but not
    // cached, so its file is read again.
    if (auto kind = kinds_.find(path); kind != kinds_.end() && kind->second != Kind::Template) {
        return nullptr;
    }
    const auto json = ReadIfPresent(path);
    if (!json || KindOf(std::string(path), *json) != Kind::Template) {
        return nullptr;
    }
    return BuildTemplate(std::string(path), *json);
}

std::vector<SceneObject*> ContentResources::LoadAllTemplates(std::string_view path) {
    for (const auto& file : FilesUnder(path)) {
        // The result is dropped: scenes and data assets in the folder give nullptr and are passed
        // over, and the base class then collects the cached templates.
        LoadTemplate(file);
    }
    return Resources::LoadAllTemplates(path);
}

SceneObject* ContentResources::BuildTemplate(const std::string& path, const Json& json) {
    ObjectReader reader(FileOf(path).string(), registry_, *this);
    try {
        SceneObject& root = reader.ReadRoot(json, "", store_);
        // Known before its references are read, so that templates naming each other (or
        // themselves) find it.
        AddTemplate(path, root);
        // This may load further templates. If A names B and B names A, B's reference finds A in
        // the cache instead of building it again.
        reader.ReadReferences();
        return &root;
    } catch (...) {
        // The cache entry goes before the objects do, so no lookup can return a root that is being
        // removed.
        templates_.erase(path);
        reader.RemoveAll();
        throw;
    }
}

SceneObject* ContentResources::Template(std::string_view path) {
    if (SceneObject* root = LoadTemplate(path)) {
        return root;
    }
    // LoadTemplate has just recorded the kind of a file it turned down, so an entry here means the
    // wrong kind. Without one, nullptr reports that nothing was found.
    if (auto kind = kinds_.find(path); kind != kinds_.end()) {
        throw ContentError(FileOf(path).string(), "",
                           kind->second == Kind::Asset ? "is a data asset, not a template"
                                                       : "is a scene, not a template");
    }
    return nullptr;
}

// ---- data assets --------------------------------------------------------------------------

std::shared_ptr<Asset> ContentResources::LoadAsset(std::string_view path) {
    if (auto cached = Resources::LoadAsset(path)) {
        return cached;
    }
    // Mirrors LoadTemplate: a file known to be a template or scene is not read again.
    if (auto kind = kinds_.find(path); kind != kinds_.end() && kind->second != Kind::Asset) {
        return nullptr;
    }
    const auto json = ReadIfPresent(path);
    if (!json || KindOf(std::string(path), *json) != Kind::Asset) {
        return nullptr;
    }
    return BuildAsset(std::string(path), *json);
}

std::vector<std::shared_ptr<Asset>> ContentResources::LoadAllAssets(std::string_view path) {
    for (const auto& file : FilesUnder(path)) {
        LoadAsset(file);
    }
    return Resources::LoadAllAssets(path);
}

std::shared_ptr<Asset> ContentResources::BuildAsset(const std::string& path, const Json& json) {
    const std::string file = FileOf(path).string();
    const ReadContext values{file, *this, ReadPass::Values};
    std::string type;
    // KindOf returned Asset only because "type" is present, so indexing the const object is valid
    // here.
    ReadValue(json["type"], "/type", values, type);
    auto asset = registry_.CreateAsset(type);
    if (!asset) {
        values.Fail("/type", "unknown data asset type \"" + type + "\"");
    }
    JsonFieldReader fields(json, "", values);
    asset->AcceptFields(fields);
    // "type" selects the class and is not one of its fields, so it is exempted by name.
    fields.RejectUnknownMembers({"type"}, type);
    // Known before its references are read, like templates.
    Add(path, asset);
    try {
        const ReadContext references{file, *this, ReadPass::References};
        JsonFieldReader referenceFields(json, "", references);
        asset->AcceptFields(referenceFields);
    } catch (...) {
        // Without this, later lookups would get an asset whose references are only partly set.
        assets_.erase(path);
        throw;
    }
    return asset;
}

std::shared_ptr<Asset> ContentResources::DataAsset(std::string_view path) {
    if (auto asset = LoadAsset(path)) {
        return asset;
    }
    if (auto kind = kinds_.find(path); kind != kinds_.end()) {
        throw ContentError(FileOf(path).string(), "",
                           kind->second == Kind::Template ? "is a template, not a data asset"
                                                          : "is a scene, not a data asset");
    }
    return nullptr;
}

// ---- scenes -------------------------------------------------------------------------------

void ContentResources::LoadScene(Scene& scene, std::string_view path) {
    const std::string file = FileOf(path).string();
    const auto json = ReadIfPresent(path);
    if (!json) {
        throw ContentError(file, "", "no such scene file");
    }
    if (KindOf(std::string(path), *json) != Kind::Scene) {
        throw ContentError(file, "", "is not a scene: expected {\"objects\": [...]}");
    }
    for (const auto& [key, value] : json->items()) {
        // Only "objects" is accepted, so a misspelled or stray key is reported instead of ignored.
        if (key != "objects") {
            throw ContentError(file, JsonPointer("", key),
                               "unknown key \"" + key + "\" of a scene");
        }
    }
    const Json& objects = (*json)["objects"];
    if (!objects.is_array()) {
        throw ContentError(file, "/objects", "expected a list [...], got " + Describe(objects));
    }
    ObjectReader reader(file, registry_, *this);
    try {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            reader.ReadRoot(objects[i], JsonPointer("/objects", i), scene);
        }
        // Runs after all roots exist, so the first object in the file may refer to the last.
        reader.ReadReferences();
    } catch (...) {
        reader.RemoveAll();
        throw;
    }
    for (SceneObject* root : reader.roots()) {
        // Tested just before each root's turn, so a root removed while an earlier one was being
        // completed is skipped.
        if (!root->IsRemoved()) {
            scene.CompleteBuild(*root);
        }
    }
}

// ---- writing ------------------------------------------------------------------------------

std::optional<std::string> ContentResources::TemplatePathOf(const SceneObject& object) const {
    for (const auto& [path, root] : templates_) {
        // Compares addresses, so only the template's root matches, not its children or instances
        // made from it. The search is linear and runs for each object reference that leaves the
        // written trees.
        if (root.Unchecked() == &object) {
            return path;
        }
    }
    return std::nullopt;
}

Json ContentResources::WriteJson(const std::vector<SceneObject*>& roots, bool scene) {
    TreeNamer namer(roots, [this](const SceneObject& object) { return TemplatePathOf(object); });
    const WriteContext context{"(written)", namer};
    if (!scene) {
        // Needs at least one root; TemplateJson passes exactly one.
        return ObjectJson(*roots.front(), "", context);
    }
    // Starts as an empty array, not null, so a scene without roots is written as {"objects": []},
    // which LoadScene accepts.
    Json objects = Json::array();
    for (SceneObject* root : roots) {
        // The size before the append is the new element's index: the third root is written under
        // "/objects/2".
        objects.push_back(ObjectJson(*root, JsonPointer("/objects", objects.size()), context));
    }
    return Json{{"objects", std::move(objects)}};
}

Json ContentResources::SceneJson(const std::vector<SceneObject*>& roots) {
    return WriteJson(roots, true);
}

Json ContentResources::TemplateJson(SceneObject& root) {
    return WriteJson({&root}, false);
}

Json ContentResources::AssetFileJson(Asset& asset) {
    // An asset file contains no objects, so with an empty root list an object reference can only
    // be named as a template.
    const std::vector<SceneObject*> none;
    TreeNamer namer(none, [this](const SceneObject& object) { return TemplatePathOf(object); });
    const WriteContext context{FileOf(asset.resourcePath()).string(), namer};
    return AssetJson(asset, context);
}

void ContentResources::SaveAsset(Asset& asset) {
    if (!IsResourcePath(asset.resourcePath())) {
        throw std::invalid_argument("cannot save a " + std::string(asset.TypeName()) +
                                    " data asset without a resource path");
    }
    // Build the whole text first: a reference that cannot be named fails before any write.
    const std::string text = PrettyJson(AssetFileJson(asset));
    WriteFileAtomically(FileOf(asset.resourcePath()), text);
    // Recorded only after the write succeeded. A newly saved path is then known as a data asset,
    // and looking it up as a template ends without reading the file.
    kinds_[asset.resourcePath()] = Kind::Asset;
}

}  // namespace platform
