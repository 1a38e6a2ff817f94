// The browser's benchmark page (bench.html?soldiers=N): the crowd scene of bench/crowd.cpp
// stepped once per animation frame at the fixed 60 Hz step and drawn into the page's canvas.
// After a warm-up it times 30 frames from the wasm side (the step; the draw: building the draw
// lists, then issuing the GL calls) and prints one JSON line to the console:
//   {"bench":"crowd","soldiers":N,"frames":30,"frame_ms":median,"step_ms":...,"draw_ms":...}
// preceded by {"bench":"start"} when the timed frames begin, so that a driver can read the
// browser's own script time over the same frames.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/glfw/Window.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/gl/GlRenderer.h"
#include "support/CrowdScene.h"

namespace {

// Few frames: with no GPU, SwiftShader draws a 10,000-soldier frame in seconds (the frames'
// script time is what is measured; the GPU process's drawing is not part of it).
constexpr int kWarmUpFrames = 10;
constexpr int kTimedFrames = 30;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

class BenchPage {
public:
    BenchPage(int soldiers, bool listsOnly)
        : listsOnly_(listsOnly),
          scene_("/content", soldiers),
          renderer_({"/content/sprites", "/content/fonts/DejaVuSans.ttf",
                     platform::gl::ShaderDialect::Web, &scene_.engine().log()}),
          builder_(&renderer_.atlas()) {
        scene_.WarmUp(1.0);
    }

    void Frame() {
        const double start = emscripten_get_now();
        scene_.Step();
        const double stepped = emscripten_get_now();
        const glm::ivec2 size = window_.FramebufferSize();
        const platform::RenderFrame& lists =
            builder_.Build(scene_.engine().scene(), size.x, size.y);
        const double built = emscripten_get_now();
        if (!listsOnly_) {
            renderer_.Draw(lists, size.x, size.y);
        }
        const double drawn = emscripten_get_now();
        ++frame_;
        if (frame_ == kWarmUpFrames) {
            std::printf("{\"bench\":\"start\"}\n");
            std::fflush(stdout);
        }
        if (frame_ > kWarmUpFrames) {
            steps_.push_back(stepped - start);
            draws_.push_back(drawn - stepped);
            builds_.push_back(built - stepped);
            frames_.push_back(drawn - start);
        }
        if (static_cast<int>(frames_.size()) == kTimedFrames) {
            std::printf(
                "{\"bench\":\"crowd\",\"soldiers\":%d,\"frames\":%d,\"frame_ms\":%.3f,"
                "\"step_ms\":%.3f,\"draw_ms\":%.3f,\"lists_ms\":%.3f,\"bullets\":%d,\"width\":%d,"
                "\"height\":%d}\n",
                scene_.soldiers(), kTimedFrames, Median(frames_), Median(steps_), Median(draws_),
                Median(builds_), scene_.bullets(), size.x, size.y);
            std::fflush(stdout);
            emscripten_cancel_main_loop();
        }
    }

private:
    bool listsOnly_;  // the draw lists are built but not drawn
    bench::CrowdScene scene_;
    platform::Window window_;
    platform::gl::GlRenderer renderer_;
    platform::FrameBuilder builder_;
    int frame_ = 0;
    std::vector<double> steps_;
    std::vector<double> draws_;
    std::vector<double> builds_;
    std::vector<double> frames_;
};

std::unique_ptr<BenchPage>& Page() {
    static std::unique_ptr<BenchPage> page;
    return page;
}

}  // namespace

int main(int argc, char** argv) {
    int soldiers = 1000;
    bool listsOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--soldiers" && i + 1 < argc) {
            soldiers = std::clamp(std::atoi(argv[i + 1]), 1, 20000);
        }
        listsOnly = listsOnly || std::string(argv[i]) == "--lists-only";
    }
    try {
        Page() = std::make_unique<BenchPage>(soldiers, listsOnly);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench: %s\n", error.what());
        return 1;
    }
    EM_ASM({
        if (Module.gameStarted)
            Module.gameStarted();
    });
    emscripten_set_main_loop([] { Page()->Frame(); }, 0, false);
    return 0;
}
