#pragma once
// The game in the browser: the page's canvas is the window, the browser calls one frame per
// animation frame (a blocking loop would never give the page back), the pointer comes from the
// page's pointer events (touch and mouse alike), and the preferences are saved at every change
// into the module's /save folder, which the page keeps in IndexedDB.

#include <memory>

#include "app/GameRun.h"

namespace app {

// Takes the run over and returns at once; the frames follow from the browser.
void RunInBrowser(std::unique_ptr<GameRun> run);

}  // namespace app
