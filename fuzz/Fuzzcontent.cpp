// One content file, read as a scene, a template and a data asset, beside the shipped content
// (so that it may name the game's templates and assets). A ContentError is the expected answer
// to a bad file; any other escape, crash or sanitizer report is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "app/Components.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentResources.h"
#include "platform/content/Preferences.h"
#include "platform/engine/Engine.h"

namespace fs = std::filesystem;

namespace {

// A content folder of links to the shipped content's folders, and the file under test.
struct Folder {
    Folder() {
        const fs::path shipped = fs::path(SQUADRUSH_SOURCE_DIR) / "content";
        for (const auto& entry : fs::directory_iterator(shipped)) {
            fs::create_symlink(entry.path(), path / entry.path().filename());
        }
    }
    ~Folder() { fs::remove_all(path); }
    fs::path path = [] {
        fs::path p =
            fs::temp_directory_path() / ("squadrush-fuzz-content-" + std::to_string(::getpid()));
        fs::remove_all(p);
        fs::create_directories(p);
        return p;
    }();
};

template <typename Load>
void Try(Load&& load) {
    try {
        load();
    } catch (const platform::ContentError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Folder folder;
    {
        std::ofstream(folder.path / "fuzz.json", std::ios::binary)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    platform::Engine engine(1);
    engine.log().SetConsole(false);
    engine.Service<platform::Preferences>();
    auto& registry = engine.Service<platform::ComponentRegistry>();
    app::RegisterAllComponents(registry);
    auto resources =
        std::make_shared<platform::ContentResources>(folder.path, registry, engine.templates());
    engine.InstallService<platform::Resources>(resources);
    Try([&] { resources->LoadScene(engine.scene(), "fuzz"); });
    Try([&] { resources->LoadTemplate("fuzz"); });
    Try([&] { resources->LoadAsset("fuzz"); });
    return 0;
}
