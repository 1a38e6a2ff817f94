#pragma once
// UiSystem: the scene's user interface at run time. It knows the live canvases, finds the
// element under a screen point, and turns the primary pointer into clicks: a press over a
// button holds it (its pressed look), and the release over the same button clicks it. It reads
// the pointer before the frame's updates, so a click acts before anything else of the frame.
//
// A click, by the pointer or by code (scripted actions), reaches only a button that can be
// seen and pressed: shown, under no hiding group, interactable with every group above it
// interactable. Once a scene load has been asked for during the frame, no click acts: the
// screens still show, but the scene they belong to is on its way out.

#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "platform/scene/Ref.h"
#include "platform/scene/Scene.h"

namespace platform {

class Button;
class Canvas;
class SceneObject;

// The top-most element under a point: the object hit (nullptr: nothing, the pointer goes
// through to the game) and the button it belongs to, if any.
struct UiHit {
    SceneObject* target = nullptr;
    Button* button = nullptr;
    bool interactable = false;  // the button can be pressed
};

enum class ClickResult { Clicked, Hidden, NotInteractable, SceneChanging };
std::string_view ClickResultName(ClickResult result);

class UiSystem : public SceneSystem {
public:
    explicit UiSystem(Scene& scene) : scene_(scene) {}

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    // The live canvases, lowest sorting order first (equal orders as they were switched on).
    const std::vector<Canvas*>& Canvases();

    // The top-most raycast target under `point` (screen pixels, y up) on a screen of
    // width x height; groups that do not block hits let them through.
    UiHit HitTest(glm::vec2 point, int width, int height);
    // Whether `button` can be clicked now, and why not.
    static ClickResult CanClick(const Button& button);
    // Clicks `button` as a tap would, if it can be clicked: traces "click" with its name and
    // raises onClick (what escapes a listener is logged). Otherwise traces "ignored" with the
    // reason and does nothing.
    static ClickResult Click(Button& button);

    void BeforeUpdates() override;

private:
    Scene& scene_;
    std::vector<Canvas*> canvases_;
    Ref<Button> held_;  // the button the pointer went down on
};

}  // namespace platform
