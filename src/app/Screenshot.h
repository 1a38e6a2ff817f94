#pragma once
// The picture of a moment: the engine's scene drawn as it stands now, offscreen, into a PNG or JPEG
// file (as its name ends).

#include <string>

#include "platform/engine/Engine.h"

namespace app {

struct ScreenshotRequest {
    // A portrait phone screen.
    static constexpr int kWidth = 1080;
    static constexpr int kHeight = 1920;

    std::string file;
    int width = kWidth;
    int height = kHeight;
    std::string spriteDirectory;  // the content's sprites folder
};

// Draws the current frame of `engine`'s scene and writes it to request.file. The GL context is
// a hidden window's on a display, else an offscreen one (EGL); throws std::runtime_error naming
// what failed (no GL 3.3 context, a file that cannot be written).
void TakeScreenshot(platform::Engine& engine, const ScreenshotRequest& request);

}  // namespace app
