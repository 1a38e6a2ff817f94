// squadrush: the game's executable. Parses the flags and hands over to the application.
#include <iostream>

#include "app/CommandLine.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::CommandLine line;
    try {
        line = app::ParseCommandLine(args);
    } catch (const app::CommandLineError& error) {
        std::cerr << "squadrush: " << error.what() << "\n" << app::Usage();
        return 2;
    }
    if (line.version) {
        std::cout << "squadrush " << SQUADRUSH_VERSION << "\n";
        return 0;
    }
    if (line.help) {
        std::cout << "squadrush " << SQUADRUSH_VERSION << "\n" << app::Usage();
        return 0;
    }
    if (line.headless || line.screenshotFile || line.generateLevel || line.inputFile) {
        std::cerr << "squadrush: this mode is not available yet\n";
        return 2;
    }
    std::cout << "squadrush " << SQUADRUSH_VERSION << "\n" << app::Usage();
    return 0;
}
