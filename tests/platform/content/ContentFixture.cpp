/*
 * Gives content tests a disposable folder on disk and an engine that reads from it. TempFolder
 * makes a uniquely named folder, and ContentTest registers the small test types, builds a
 * ContentResources over that folder and installs it as the engine's Resources service. Tests then
 * Write files, load them through resources, and Read back what a save produced.
 */
#include "ContentFixture.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <random>
#include <sstream>

namespace content_test {

TempFolder::TempFolder() {
    // Random as well as counted: under node every test process has the same process id.
    static std::atomic<int> count{0};
    // Drawn once per process, while count separates the folders made within it.
    static const unsigned long long run =
        std::random_device{}() ^ (std::uint64_t{std::random_device{}()} << 32);
    path_ = std::filesystem::temp_directory_path() /
            ("squadrush-content-test-" + std::to_string(::getpid()) + "-" + std::to_string(run) +
             "-" + std::to_string(count++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order, so sort before tests compare lists.
    std::sort(names.begin(), names.end());
    return names;
}

ContentTest::ContentTest() {
    registry.Register<Walker>();
    registry.Register<Marker>();
    registry.RegisterAsset<Settings>();
    registry.RegisterAsset<OtherAsset>();
    resources = std::make_shared<platform::ContentResources>(dir, registry, engine.templates());
    engine.InstallService<platform::Resources>(resources);
    engine.log().SetConsole(false);
}

void ContentTest::Write(const std::string& path, const std::string& text) const {
    const auto file = dir / path;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the text can be read back at
    // once.
    std::ofstream(file) << text;
}

std::string ContentTest::Read(const std::string& path) const {
    std::ifstream in(dir / path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace content_test
