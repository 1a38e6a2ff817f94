// The kit's settings asset and module registry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "kit/services/ModuleHelper.h"
#include "kit/services/ServicesFixture.h"
#include "kit/services/TarskGameKitSettings.h"

using namespace TarskGameKit;
using platform::LogLevel;
using services_test::ServicesFixture;

namespace fs = std::filesystem;

namespace {

// Checks the settings asset's version handling and the module registry's names, paths and folder
// detection. The settings tests place an asset in the engine's Resources service and read it back
// through Instance() or through an unrelated settings object, which forwards to the loaded one.
// The module tests compare a fixed table, then run in a scratch working directory where the
// folders they create decide which modules count as installed.
class KitSettingsTest : public ServicesFixture {
protected:
    std::shared_ptr<TarskGameKitSettings> AddSettings(const std::string& version) {
        auto settings = std::make_shared<TarskGameKitSettings>();
        settings->version = version;
        // The resource set and the caller share one object, so a test can change the returned
        // settings after they were added.
        engine.Service<platform::Resources>().Add("TarskGameKitSettings", settings);
        return settings;
    }
};

TEST_F(KitSettingsTest, VersionTrimsOnlyToTellBlankFromSet) {
    struct Case {
        std::string stored;
        std::string read;
    };
    auto settings = AddSettings("");
    // Blank text of any of these kinds reads as "unknown", but " 1.2 " comes back with its spaces:
    // trimming decides whether the version is set and does not alter what is returned.
    for (const Case& c : {Case{"", "unknown"}, Case{"   ", "unknown"}, Case{"\t\n", "unknown"},
                          Case{" 1.2 ", " 1.2 "}, Case{"2.0.1", "2.0.1"}}) {
        settings->version = c.stored;
        EXPECT_EQ(settings->Version(), c.read) << "stored \"" << c.stored << "\"";
    }
    EXPECT_EQ(TarskGameKitSettings::DefaultVersion(), "unknown");
}

TEST_F(KitSettingsTest, VersionGoesThroughTheLoadedAssetWhateverObjectItIsCalledOn) {
    auto loaded = AddSettings("1.0");
    EXPECT_EQ(TarskGameKitSettings::Instance(), loaded);
    TarskGameKitSettings other;
    // Called on a local object that was never added to the resources, yet it writes to the loaded
    // asset. The local field stays empty, while the local getter reads back "3.1".
    other.Version("3.1");
    EXPECT_EQ(loaded->version, "3.1");
    EXPECT_EQ(other.version, "");
    EXPECT_EQ(other.Version(), "3.1");
}

TEST_F(KitSettingsTest, AMissingAssetIsNoneSilentlyAndLookedForAgain) {
    // Unlike an asset that must exist, a missing one here gives null and no log line; the version
    // accessors are what throw.
    EXPECT_EQ(TarskGameKitSettings::Instance(), nullptr);
    EXPECT_TRUE(log.lines.empty());
    TarskGameKitSettings stray;
    EXPECT_THROW((void)stray.Version(), ConfigurationError);
    EXPECT_THROW(stray.Version("1"), ConfigurationError);
    auto added = AddSettings("4");
    // The earlier miss was not remembered, so an asset added later is found.
    EXPECT_EQ(TarskGameKitSettings::Instance(), added);
}

TEST(ModuleHelperTest, NamesAndPathsByValue) {
    struct Row {
        Module module;
        const char* name;
        const char* path;
    };
    for (const Row& row : {
             Row{Module::Core, "Core", "Assets/TarskGameKit/Core"},
             Row{Module::Ads, "Ads", "Assets/TarskGameKit/Ads"},
             Row{Module::FirebaseAnalytics, "Firebase Analytics", "Assets/TarskGameKit/Firebase"},
             Row{Module::FacebookAnalytics, "Facebook Analytics", "Assets/TarskGameKit/Facebook"},
             Row{Module::RemoteConfig, "Remote Config",
                 "Assets/TarskGameKit/Firebase/RemoteConfig"},
             Row{Module::Messaging, "Messaging", "Assets/TarskGameKit/Firebase/Messaging"},
             Row{Module::Crashlytics, "Crashlytics", "Assets/TarskGameKit/Firebase/Crashlytics"},
             Row{Module::Rating, "Rating", "Assets/TarskGameKit/Rating"},
             Row{Module::Offline, "Offline", "Assets/TarskGameKit/Offline"},
             Row{Module::UI, "UI", "Assets/TarskGameKit/UI"},
         }) {
        EXPECT_EQ(ModuleHelper::GetName(row.module), row.name);
        EXPECT_EQ(ModuleHelper::GetPath(row.module), row.path);
    }
}

TEST_F(KitSettingsTest, AValueOutsideTheEnumerationLogsOneErrorAndGivesEmptyText) {
    for (int value : {10, -1}) {
        // Empties the capture so that the counts of 1 and 2 below hold for each value of the loop.
        log.lines.clear();
        EXPECT_EQ(ModuleHelper::GetName(static_cast<Module>(value)), "");
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(std::to_string(value)));
        EXPECT_EQ(ModuleHelper::GetPath(static_cast<Module>(value)), "");
        EXPECT_EQ(log.Count(LogLevel::Error), 2);
    }
}

// Runs in the scratch folder as the current directory, and goes back after.
class InstalledModulesTest : public ServicesFixture {
protected:
    // The old directory is saved in the initialiser, before the body changes it; the other way
    // round, the destructor would go back to the scratch folder.
    InstalledModulesTest() : previous_(fs::current_path()) { fs::current_path(scratch.path()); }
    // This body runs before the base fixture is destroyed, so the process has left the scratch
    // folder by the time its owner goes away.
    ~InstalledModulesTest() override { fs::current_path(previous_); }

private:
    fs::path previous_;
};

TEST_F(InstalledModulesTest, NoKitTreeMeansNoModules) {
    EXPECT_TRUE(ModuleHelper::GetInstalledModules().empty());
}

TEST_F(InstalledModulesTest, TheMessagingFolderAloneBringsItsParentModule) {
    // Creating the nested path also creates the Firebase folder, which is the analytics module's
    // own path, so both modules are reported. Remote Config and Crashlytics have sibling folders
    // that do not exist here.
    fs::create_directories("Assets/TarskGameKit/Firebase/Messaging");
    EXPECT_EQ(ModuleHelper::GetInstalledModules(),
              (std::vector<Module>{Module::FirebaseAnalytics, Module::Messaging}));
}

TEST_F(InstalledModulesTest, ModulesComeInValueOrderAndAFileIsNoFolder) {
    // UI is created before Core, so the result's order cannot come from creation order.
    fs::create_directories("Assets/TarskGameKit/UI");
    fs::create_directories("Assets/TarskGameKit/Core");
    // The temporary stream is closed at the end of the statement, leaving an ordinary file at the
    // Offline module's path, which does not count as installed.
    std::ofstream("Assets/TarskGameKit/Offline") << "not a folder";
    EXPECT_EQ(ModuleHelper::GetInstalledModules(), (std::vector<Module>{Module::Core, Module::UI}));
}

}  // namespace
