// squadrush: the game's executable; the run itself is app::Application.
#include <string>
#include <vector>

#include "app/Application.h"
#include "platform/system/HugePages.h"

int main(int argc, char** argv) {
    platform::UseHugePagesForTheHeap(argv);
    return app::Application::Main({argv + 1, argv + argc});
}
