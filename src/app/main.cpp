// squadrush: the game's executable; the run itself is app::Application.
#include <string>
#include <vector>

#include "app/Application.h"

int main(int argc, char** argv) {
    return app::Application::Main({argv + 1, argv + argc});
}
