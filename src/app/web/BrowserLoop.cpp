#include "app/web/BrowserLoop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <optional>
#include <vector>

#include "app/WindowRunner.h"
#include "platform/content/Preferences.h"
#include "platform/device/PointerState.h"

namespace app {
namespace {

// What the page reported since the last frame: canvas pixels from the top-left.
struct PointerEvent {
    int phase;  // 0 down, 1 move, 2 up
    float x;
    float y;
};

struct BrowserGame {
    std::unique_ptr<GameRun> run;
    std::optional<WindowLoop> window;
    std::vector<PointerEvent> pointerEvents;
};

BrowserGame& Game() {
    static BrowserGame game;
    return game;
}

// The page's pointer events of this frame into the game's pointer, in framebuffer pixels from
// the bottom-left as the window would give them; the screens' buttons take the taps from there.
void FeedPointer(platform::PointerState& pointer, float height) {
    BrowserGame& game = Game();
    for (const PointerEvent& event : game.pointerEvents) {
        const glm::vec2 at{event.x, height - event.y};
        if (event.phase == 0) {
            pointer.Press(at);
        } else if (event.phase == 1) {
            pointer.Move(at);
        } else {
            pointer.Release(at);
        }
    }
    game.pointerEvents.clear();
}

// The page's hooks: an error in place of the game, the loading screen gone, the saved file
// copied on to IndexedDB.
EM_JS(void, ShowErrorOnPage, (const char* text), {
    if (Module.showError)
        Module.showError(UTF8ToString(text));
});
EM_JS(void, TellPageTheGameStarted, (), {
    if (Module.gameStarted)
        Module.gameStarted();
});
EM_JS(void, SyncSaveFolder, (), {
    FS.syncfs(
        false, function(error) {
            if (error)
                console.error("squadrush: saving to the browser's storage failed: " + error);
        });
});

void Frame() {
    BrowserGame& game = Game();
    try {
        game.window->Frame();
    } catch (const std::exception& error) {
        emscripten_cancel_main_loop();
        game.run->Fail(error);
        ShowErrorOnPage(error.what());
    }
}

}  // namespace

void RunInBrowser(std::unique_ptr<GameRun> run) {
    BrowserGame& game = Game();
    game.run = std::move(run);
    // A closed or reloaded tab has no last save: every change of coins or level is saved, and
    // the page's storage is brought up to date after each.
    game.run->preferences().SaveOnEveryChange(SyncSaveFolder);
    GameRun& running = *game.run;
    WindowRun windowRun;
    windowRun.spriteDirectory = running.spriteDirectory();
    windowRun.beforeStep = [&running] { running.BeforeStep(); };
    windowRun.afterStep = [&running] { running.AfterStep(); };
    windowRun.fixedSteps = true;
    // The page's module has the font packaged with the content.
    windowRun.fontPath = running.contentFolder() + "/fonts/DejaVuSans.ttf";
    windowRun.pointerInput = [](platform::PointerState& pointer) {
        int width = 0;
        int height = 0;
        emscripten_get_canvas_element_size("#canvas", &width, &height);
        FeedPointer(pointer, static_cast<float>(height));
    };
    try {
        game.window.emplace(running.engine(), std::move(windowRun));
    } catch (const std::exception& error) {
        running.Fail(error);
        ShowErrorOnPage(error.what());
        return;
    }
    TellPageTheGameStarted();
    emscripten_set_main_loop(Frame, 0, false);
}

}  // namespace app

// Called by the page for its primary pointer: phase 0 down, 1 move, 2 up; canvas pixels from
// the top-left.
extern "C" EMSCRIPTEN_KEEPALIVE void squadrush_pointer(int phase, float x, float y) {
    app::Game().pointerEvents.push_back({phase, x, y});
}
