// One input script: its actions, or an InputScriptError naming the line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "app/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        const auto actions = app::ParseInputScript(in, "fuzz.txt");
        for (std::size_t i = 1; i < actions.size(); ++i) {
            if (actions[i].time < actions[i - 1].time) {
                std::abort();  // out of time order
            }
        }
    } catch (const app::InputScriptError&) {
    }
    return 0;
}
