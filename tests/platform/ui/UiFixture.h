#pragma once
// A real engine with a 540 x 960 screen and helpers that build a user interface in code: a
// canvas in the 1080 x 1920 reference (scale 0.5), elements placed by their reference rectangle.

#include <gtest/gtest.h>

#include <string>

#include "platform/device/PointerState.h"
#include "platform/device/ScreenInfo.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Ui.h"

namespace ui_test {

class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        engine.log().SetConsole(false);
        screen.SetSize(540, 960);
    }

    platform::Canvas& MakeCanvas(const std::string& name, int order = 0) {
        auto& canvas = engine.scene().CreateObject(name).Add<platform::Canvas>();
        canvas.sortingOrder = order;
        return canvas;
    }

    // An element under `parent` at the reference rectangle (x0, y0)-(x1, y1) of its parent.
    platform::SceneObject& MakeElement(platform::SceneObject& parent, const std::string& name,
                                       glm::vec2 min, glm::vec2 max) {
        auto& object = engine.scene().CreateObject(name, &parent.transform());
        auto& rect = object.Add<platform::RectTransform>();
        rect.anchorMin = rect.anchorMax = {0.0f, 0.0f};
        rect.offsetMin = min;
        rect.offsetMax = max;
        return object;
    }

    platform::Button& MakeButton(platform::SceneObject& parent, const std::string& name,
                                 glm::vec2 min, glm::vec2 max, int* clicks = nullptr) {
        auto& object = MakeElement(parent, name, min, max);
        object.Add<platform::UiImage>();
        auto& button = object.Add<platform::Button>();
        if (clicks != nullptr) {
            button.onClick.AddListener([clicks] { ++*clicks; });
        }
        return button;
    }

    platform::UiHit Hit(glm::vec2 point) {
        return engine.scene().System<platform::UiSystem>().HitTest(point, 540, 960);
    }

    // One frame with the pointer pressed at / released at a screen point.
    void Press(glm::vec2 at) {
        pointer.BeginFrame();
        pointer.Press(at);
        engine.Step();
    }
    void Release(glm::vec2 at) {
        pointer.BeginFrame();
        pointer.Release(at);
        engine.Step();
    }

    platform::Engine engine;
    platform::ScreenInfo& screen = engine.Service<platform::ScreenInfo>();
    platform::PointerState& pointer = engine.Service<platform::PointerState>();
};

}  // namespace ui_test
