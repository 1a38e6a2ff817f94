/*
 * Turns pointer presses into button clicks and decides what a point or a click can reach. Canvases
 * register themselves, and a hit test walks them from the lowest sorting order up, the last target
 * under the point winning. A press remembers the interactable button it hit, and the release tests
 * again and clicks only if it finds the same button. Click can also be called without a pointer,
 * so it judges the button by its ancestors, not by its position.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/device/PointerState.h"
#include "platform/device/ScreenInfo.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Trace.h"
#include "platform/ui/UiTree.h"

namespace platform {
namespace {

// Both start false, so a button that is not live comes out as hidden.
struct ButtonState {
    bool shown = false;
    bool interactable = false;
};

// The button's state from the groups between it and its canvas.
ButtonState StateOf(const Button& button) {
    if (!button.IsLive()) {
        return {};
    }
    UiGroupState group;
    bool underCanvas = false;
    // Climbs from the button's own object to the nearest enabled canvas, passing over disabled
    // ones. Each object's group is folded in before the canvas check, so a group on the canvas's
    // own object counts too.
    for (const Transform* at = &button.transform(); at != nullptr; at = at->parent()) {
        const SceneObject& object = at->object();
        const UiParts parts = UiParts::Of(object);
        group = group.With(parts.group);
        if (const Canvas* canvas = object.FindComponent<Canvas>();
            canvas != nullptr && canvas->IsEnabled()) {
            underCanvas = true;
            break;
        }
    }
    // Alphas multiply, so a single group at 0 on the way up hides the button, as does one that
    // lets hits through.
    const bool shown = underCanvas && group.blocksRaycasts && group.alpha > 0.0f;
    return {shown, button.interactable && group.interactable};
}

}  // namespace

std::string_view ClickResultName(ClickResult result) {
    switch (result) {
        case ClickResult::Clicked:
            return "clicked";
        case ClickResult::Hidden:
            return "hidden";
        case ClickResult::NotInteractable:
            return "not interactable";
        case ClickResult::SceneChanging:
            return "the scene is changing";
    }
    return "?";
}

void UiSystem::Register(Canvas& canvas) {
    // A canvas entered twice would be walked twice in every hit test.
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) {
        canvases_.push_back(&canvas);
    }
}

void UiSystem::Unregister(Canvas& canvas) {
    std::erase(canvases_, &canvas);
}

// Sorts on reading, and only when the order is broken. The sort is stable, so canvases with equal
// orders keep their current relative places. Callers get the live list, so no canvas may register
// or unregister while they loop over it.
const std::vector<Canvas*>& UiSystem::Canvases() {
    // Orders may change at any time; the list is a handful long.
    if (!std::is_sorted(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
            return a->sortingOrder < b->sortingOrder;
        })) {
        std::stable_sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
            return a->sortingOrder < b->sortingOrder;
        });
    }
    return canvases_;
}

UiHit UiSystem::HitTest(glm::vec2 point, int width, int height) {
    SceneObject* top = nullptr;
    UiGroupState topGroup;
    for (Canvas* canvas : Canvases()) {
        WalkCanvas(*canvas, width, height, [&](const UiNode& node) {
            if (!node.group.blocksRaycasts) {
                return false;  // nothing below a group that lets hits through is hit
            }
            const UiParts& parts = *node.parts;
            const bool target = (parts.image != nullptr && parts.image->raycastTarget) ||
                                (parts.text != nullptr && parts.text->raycastTarget);
            // No early exit: a later node lies on top, so its match must replace the earlier one.
            // With canvases of order 0 and 5 both under the point, the target in 5 wins.
            if (target && node.rect.Contains(point)) {
                top = node.object;
                topGroup = node.group;
            }
            return true;
        });
    }
    UiHit hit;
    hit.target = top;
    // The target may be a label or picture inside a button, so the search climbs to the nearest
    // enabled button, going no higher than the first canvas.
    for (Transform* at = top ? &top->transform() : nullptr; at != nullptr; at = at->parent()) {
        if (Button* button = at->object().FindComponent<Button>();
            button != nullptr && button->IsEnabled()) {
            hit.button = button;
            // The groups are those of the target hit, so one lying between it and the button also
            // counts.
            hit.interactable = button->interactable && topGroup.interactable;
            break;
        }
        if (at->object().FindComponent<Canvas>() != nullptr) {
            break;
        }
    }
    return hit;
}

// Clicked here means that a click would go through; nothing is raised. A pending scene load is
// checked first and outranks the button's own state.
ClickResult UiSystem::CanClick(const Button& button) {
    if (Engine::HasCurrent() && Engine::Current().IsLoadPending()) {
        return ClickResult::SceneChanging;
    }
    const ButtonState state = StateOf(button);
    if (!state.shown) {
        return ClickResult::Hidden;
    }
    return state.interactable ? ClickResult::Clicked : ClickResult::NotInteractable;
}

ClickResult UiSystem::Click(Button& button) {
    const ClickResult result = CanClick(button);
    if (result != ClickResult::Clicked) {
        TraceEvent("ignored", {{"name", button.object().name()},
                               {"why", std::string(ClickResultName(result))}});
        return result;
    }
    TraceEvent("click", {{"name", button.object().name()}});
    // The result is settled before the listeners run, so nothing they change alters what is
    // returned.
    button.scene().Guarded(button, "onClick", [&] { button.onClick.Invoke(); });
    return result;
}

void UiSystem::BeforeUpdates() {
    if (!Engine::HasCurrent()) {
        return;
    }
    Engine& engine = Engine::Current();
    const PointerState* pointer = engine.FindService<PointerState>();
    // Frames in which the pointer neither went down nor up end here, without the cost of a hit
    // test.
    if (pointer == nullptr || (!pointer->wentDown() && !pointer->wentUp())) {
        return;
    }
    const ScreenInfo& screen = engine.Service<ScreenInfo>();
    // Down is handled before up, so a press and release within one frame still click.
    if (pointer->wentDown()) {
        // A button still held from an earlier press loses its pressed look before the new press is
        // recorded.
        if (Button* old = held_.Get()) {
            old->SetPressed(false);
        }
        held_ = {};
        const UiHit hit = HitTest(pointer->position(), screen.width(), screen.height());
        if (hit.button != nullptr && hit.interactable) {
            hit.button->SetPressed(true);
            held_ = MakeRef(*hit.button);
        }
    }
    if (pointer->wentUp()) {
        Button* held = held_.Get();
        // Emptied before the early return and the click, so that a finished press never carries
        // over to the next release.
        held_ = {};
        if (held == nullptr) {
            return;
        }
        held->SetPressed(false);
        // Tested afresh where the pointer was released: sliding off the button and letting go does
        // nothing, while sliding back onto it first still clicks.
        const UiHit hit = HitTest(pointer->position(), screen.width(), screen.height());
        if (hit.button == held && hit.interactable) {
            Click(*held);
        }
    }
}

}  // namespace platform
