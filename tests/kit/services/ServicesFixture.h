#pragma once
// A real engine for the kit's services: fixed clock, in-memory preferences and resources, a
// data folder of the test's own, log lines captured, the console quiet.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/content/Preferences.h"
#include "platform/content/Resources.h"
#include "platform/engine/Engine.h"
#include "platform/system/DataFolder.h"

namespace services_test {

namespace fs = std::filesystem;

// A fresh folder, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        static int count = 0;
        path_ =
            fs::temp_directory_path() / ("squadrush-services-test-" + std::to_string(::getpid()) +
                                         "-" + std::to_string(count++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

class ServicesFixture : public ::testing::Test {
protected:
    ServicesFixture() {
        engine.Service<platform::Preferences>();
        engine.Service<platform::Resources>();
        engine.InstallService(std::make_shared<platform::DataFolder>(scratch.path()));
        engine.log().SetConsole(false);
        log.Attach(engine.log());
    }

    // A root object with one component of type C, built (its creation phase has run).
    template <typename C>
    C& Make(const std::string& name) {
        auto& object = engine.scene().CreateUnbuilt(name);
        C& component = object.Add<C>();
        engine.scene().CompleteBuild(object);
        return component;
    }

    ScratchFolder scratch;
    platform::Engine engine;
    platform::LogCapture log;
};

}  // namespace services_test
