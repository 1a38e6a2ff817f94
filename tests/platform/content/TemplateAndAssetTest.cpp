// Templates and data assets by resource path: loading on demand, caching, folder queries,
// references inside templates, and saving an asset back.
#include "ContentFixture.h"

using namespace platform;
using namespace content_test;

namespace {

// Paths inside a template start at its root's name, so "Walker/Gun" is the child and "Walker" the
// root itself.
const char* const kWalkerTemplate = R"({
  "name": "Walker", "tag": "Soldier",
  "components": [{"type": "Walker", "buddy": {"ref": "Walker/Gun"}, "leader": {"ref": "Walker"},
                  "stride": {"towards": {"ref": "Walker/Gun"}}}],
  "children": [{"name": "Gun", "components": [{"type": "Marker"}]}]
})";

}  // namespace

TEST_F(ContentTest, ReferencesInsideATemplatePointIntoEachCopy) {
    Write("templates/walker.json", kWalkerTemplate);
    SceneObject* root = resources->LoadTemplate("templates/walker");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->IsTemplate());
    // The same pointer comes back, so the file is built only once.
    EXPECT_EQ(resources->LoadTemplate("templates/walker"), root);  // cached

    SceneObject& a = scene.Instantiate(*root);
    SceneObject& b = scene.Instantiate(*root);
    // Checking both copies shows that each points at its own Gun, not at the template's or at the
    // other copy's.
    for (SceneObject* copy : {&a, &b}) {
        const Walker& walker = *copy->FindComponent<Walker>();
        EXPECT_EQ(walker.buddy.Get(), &copy->transform().GetChild(0).object());
        EXPECT_EQ(walker.leader.Get(), &walker);
        EXPECT_EQ(walker.stride.towards.Get(), walker.buddy.Get());  // inside a record too
        // References have to be moved over to the copy before its OnCreate runs, just as when a
        // scene loads.
        EXPECT_TRUE(walker.buddyPresentOnCreate);
    }
    // The writer lists each visited field, even those the source file left out, and turns
    // references back into paths from the root.
    EXPECT_EQ(resources->TemplateJson(*root), Json::parse(R"({
      "name": "Walker", "tag": "Soldier",
      "components": [{"type": "Walker", "brave": false, "steps": 0, "speed": 0, "label": "",
        "size": [0, 0], "offset": [0, 0, 0], "tint": [1, 1, 1, 1], "mask": [], "mood": "Calm",
        "numbers": [], "buddy": {"ref": "Walker/Gun"}, "anchor": null, "leader": {"ref": "Walker"},
        "friends": [], "settings": null,
        "stride": {"length": 0, "mood": "Calm", "towards": {"ref": "Walker/Gun"}}, "strides": []}],
      "children": [{"name": "Gun", "components": [{"type": "Marker"}]}]
    })"));
}

TEST_F(ContentTest, SceneNamesATemplateByItsRootOrTheRootsComponent) {
    Write("templates/walker.json", kWalkerTemplate);
    Write("scenes/game.json", R"({"objects": [{"name": "Spawner", "components": [{"type": "Walker",
        "buddy": {"template": "templates/walker"}, "leader": {"template": "templates/walker"}}]}]})");
    LoadScene();
    const Walker& spawner = *scene.FindObject("Spawner")->FindComponent<Walker>();
    SceneObject* root = resources->LoadTemplate("templates/walker");
    // The reference is to the template root itself, not to a copy, so a spawner can pass it to
    // Instantiate.
    EXPECT_EQ(spawner.buddy.Get(), root);
    // For a field typed as a component, the same template path yields that component on the root.
    EXPECT_EQ(spawner.leader.Get(), root->FindComponent<Walker>());
}

TEST_F(ContentTest, FolderQueriesLoadEveryAssetBelowInPathOrderAndCacheThem) {
    // Written before a.json, so the order checked below cannot come from the order of creation.
    Write("settings/b.json",
          R"({"type": "Settings", "lives": 2, "fallback": {"asset": "settings/a"}})");
    Write("settings/a.json",
          R"({"type": "Settings", "lives": 1, "fallback": {"asset": "settings/b"}})");
    Write("settings/sub/c.json", R"({"type": "Settings", "lives": 3})");
    Write("settings/other.json", R"({"type": "OtherAsset"})");
    Write("settings/walker.json", kWalkerTemplate);                    // a template: not an asset
    Write("settingsX/d.json", R"({"type": "Settings", "lives": 4})");  // not below "settings"

    const auto all = resources->LoadAll<Settings>("settings");
    // Only a, b and sub/c qualify: other.json holds another type, walker.json is a template, and
    // settingsX merely begins with the same letters.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->lives, 1);
    EXPECT_EQ(all[1]->lives, 2);
    EXPECT_EQ(all[2]->lives, 3);
    // The resource path is relative to the content folder and has no extension.
    EXPECT_EQ(all[2]->resourcePath(), "settings/sub/c");
    // Assets naming each other both resolve.
    EXPECT_EQ(all[0]->fallback, all[1]);
    EXPECT_EQ(all[1]->fallback, all[0]);
    EXPECT_EQ(resources->Load<Settings>("settings/a"), all[0]);
    // An asset that does not exist gives null and not a ContentError, so callers can probe for
    // one.
    EXPECT_EQ(resources->Load<Settings>("settings/none"), nullptr);
    // A path that climbs out of the content folder is treated like a missing asset.
    EXPECT_EQ(resources->Load<Settings>("../outside"), nullptr);
    // The three from before plus settingsX/d.
    EXPECT_EQ(resources->LoadAll<Settings>("").size(), 4u);
    // Just walker.json: the asset files in the folder are not templates.
    EXPECT_EQ(resources->LoadAllTemplates("settings").size(), 1u);
}

TEST_F(ContentTest, SavingAnAssetRewritesItsFileAtomicallyInTheSameFormat) {
    Write("templates/walker.json", kWalkerTemplate);
    Write("levels/one.json", R"({"type": "Settings", "lives": 1})");
    auto asset = resources->Load<Settings>("levels/one");
    asset->lives = 9;
    // 0.3 has no exact float form, so the writer must give the short decimal for the comparison
    // with 0.3 below to hold.
    asset->speed = 0.3f;
    // The target lives in a template, so it can be saved as that template's path; a live object
    // has no such name, as the next test shows.
    asset->walkers.push_back(
        MakeRef(*resources->LoadTemplate("templates/walker")->FindComponent<Walker>()));
    // An empty reference is saved as null and keeps its slot, which is why the list read back has
    // two entries.
    asset->walkers.push_back({});
    resources->SaveAsset(*asset);

    EXPECT_EQ(Json::parse(Read("levels/one.json")), Json::parse(R"({"type": "Settings",
        "lives": 9, "speed": 0.3, "walkers": [{"template": "templates/walker"}, null],
        "fallback": null})"));
    // No temporary file may remain beside the saved one.
    EXPECT_EQ(TempFolder::Names(dir / "levels"), std::vector<std::string>{"one.json"});

    // Another loader of the same folder reads back what was saved.
    ContentResources again(dir, registry, engine.templates());
    auto reread = again.Load<Settings>("levels/one");
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->lives, 9);
    EXPECT_FLOAT_EQ(reread->speed, 0.3f);
    ASSERT_EQ(reread->walkers.size(), 2u);
    // Compared with the template this loader itself returns, not with the one resources loaded.
    EXPECT_EQ(reread->walkers[0].Get(),
              again.LoadTemplate("templates/walker")->FindComponent<Walker>());
}

TEST_F(ContentTest, AnAssetThatCannotBeWrittenLeavesItsFileAsItWas) {
    Write("levels/one.json", R"({"type": "Settings", "lives": 1})");
    const std::string before = Read("levels/one.json");
    auto asset = resources->Load<Settings>("levels/one");
    // A live object is neither in an asset file nor a template: it has no name there.
    SceneObject& live = scene.CreateObject("Live");
    asset->walkers.push_back(MakeRef(live.Add<Walker>()));
    try {
        resources->SaveAsset(*asset);
        ADD_FAILURE() << "saved a reference to a live object";
    } catch (const ContentError& error) {
        // The message must lead to the failing value: field walkers, element 0.
        EXPECT_NE(std::string(error.what()).find("/walkers/0"), std::string::npos) << error.what();
    }
    // The failure has to come before the file is replaced, so the old text stays and, as checked
    // next, no temporary file is left.
    EXPECT_EQ(Read("levels/one.json"), before);
    EXPECT_EQ(TempFolder::Names(dir / "levels"), std::vector<std::string>{"one.json"});
}
