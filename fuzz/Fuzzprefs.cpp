// One preferences file: read (or moved aside as damaged), changed, saved and read back; what
// was saved must come back whole.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/base/Log.h"
#include "platform/content/Preferences.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path folder =
        fs::temp_directory_path() / ("squadrush-fuzz-prefs-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string file = (folder / "prefs.json").string();
    {
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    platform::Log log;
    log.SetConsole(false);
    platform::Preferences prefs(file, &log);
    const std::int32_t coins = prefs.GetInt("COINS");
    prefs.SetInt("COINS", coins ^ 1);
    prefs.Save();
    if (platform::Preferences(file, &log).GetInt("COINS") != (coins ^ 1)) {
        std::abort();  // a saved value did not come back
    }
    return 0;
}
