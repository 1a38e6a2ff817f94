#pragma once
// A real engine, a registry of small test types and a throwaway content folder to write files
// into.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentResources.h"
#include "platform/engine/Engine.h"

namespace content_test {

enum class Mood { Calm, Angry, Sleepy };

class Walker;

// A record: a value with fields of its own, a reference among them.
struct Stride {
    int length = 0;
    Mood mood = Mood::Calm;
    platform::Ref<platform::SceneObject> towards;

    template <typename V>
    void VisitFields(V& v) {
        v("length", length);
        v("mood", mood);
        v("towards", towards);
    }
};

// A data asset naming templates and other assets.
class Settings : public platform::AssetBase<Settings> {
public:
    static constexpr std::string_view kTypeName = "Settings";
    int lives = 3;
    float speed = 1.0f;
    std::vector<platform::Ref<Walker>> walkers;
    std::shared_ptr<Settings> fallback;

    template <typename V>
    void VisitFields(V& v) {
        v("lives", lives);
        v("speed", speed);
        v("walkers", walkers);
        v("fallback", fallback);
    }
};

class OtherAsset : public platform::AssetBase<OtherAsset> {
public:
    static constexpr std::string_view kTypeName = "OtherAsset";
    template <typename V>
    void VisitFields(V&) {}
};

// A field of every kind the content format knows.
class Walker : public platform::ComponentBase<Walker> {
public:
    static constexpr std::string_view kTypeName = "Walker";
    bool brave = false;
    int steps = 0;
    float speed = 0.0f;
    std::string label;
    glm::vec2 size{0.0f};
    glm::vec3 offset{0.0f};
    platform::Color tint{1.0f};
    platform::LayerMask mask;
    Mood mood = Mood::Calm;
    std::vector<int> numbers;
    platform::Ref<platform::SceneObject> buddy;
    platform::Ref<platform::Transform> anchor;
    platform::Ref<Walker> leader;
    std::vector<platform::Ref<platform::SceneObject>> friends;
    std::shared_ptr<Settings> settings;
    Stride stride;
    std::vector<Stride> strides;

    // What the references looked like when the creation phase ran.
    bool buddyPresentOnCreate = false;

    template <typename V>
    void VisitFields(V& v) {
        v("brave", brave);
        v("steps", steps);
        v("speed", speed);
        v("label", label);
        v("size", size);
        v("offset", offset);
        v("tint", tint);
        v("mask", mask);
        v("mood", mood);
        v("numbers", numbers);
        v("buddy", buddy);
        v("anchor", anchor);
        v("leader", leader);
        v("friends", friends);
        v("settings", settings);
        v("stride", stride);
        v("strides", strides);
    }

protected:
    void OnCreate() override { buddyPresentOnCreate = buddy.IsPresent(); }
};

class Marker : public platform::ComponentBase<Marker> {
public:
    static constexpr std::string_view kTypeName = "Marker";
};

// A fresh empty folder under the system's temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // File names in `folder`, sorted.
    static std::vector<std::string> Names(const std::filesystem::path& folder);

private:
    std::filesystem::path path_;
};

class ContentTest : public ::testing::Test {
protected:
    ContentTest();

    // Writes `text` to <content>/<path>.
    void Write(const std::string& path, const std::string& text) const;
    std::string Read(const std::string& path) const;
    // Builds scene file <content>/scenes/<name>.json into the live scene.
    void LoadScene(const std::string& name = "game") {
        resources->LoadScene(scene, "scenes/" + name);
    }
    // The message of the ContentError that `load` throws ("" when it throws none).
    template <typename Load>
    static std::string ErrorOf(Load&& load);

    TempFolder folder;
    std::filesystem::path dir = folder.path();
    platform::Engine engine;
    platform::Scene& scene = engine.scene();
    platform::ComponentRegistry& registry = engine.Service<platform::ComponentRegistry>();
    std::shared_ptr<platform::ContentResources> resources;
};

template <typename Load>
std::string ContentTest::ErrorOf(Load&& load) {
    try {
        load();
    } catch (const platform::ContentError& error) {
        return error.what();
    }
    return "";
}

}  // namespace content_test

SR_ENUM_NAMES(content_test::Mood, Calm, Angry, Sleepy);
