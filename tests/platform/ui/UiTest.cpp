// The user-interface layer: rectangles, pointer hits, clicks and events.
#include <gtest/gtest.h>

#include "platform/ui/UiFixture.h"

using namespace ui_test;
using platform::ClickResult;

namespace {

TEST(RectTransform, AnchorsTakeFractionsOfTheParentAndOffsetsScaleWithTheCanvas) {
    const platform::UiRect parent{{100, 200}, {1100, 2200}};
    struct Case {
        glm::vec2 anchorMin, anchorMax, offsetMin, offsetMax;
        platform::UiRect expected;
    };
    const Case cases[] = {
        {{0, 0}, {1, 1}, {0, 0}, {0, 0}, parent},  // fills
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {-100, -50}, {100, 50}, {{550, 1175}, {650, 1225}}},
        {{0, 1}, {1, 1}, {20, -200}, {-20, 0}, {{110, 2100}, {1090, 2200}}},  // a top bar
        {{0, 0}, {0.25f, 1}, {0, 0}, {0, 0}, {{100, 200}, {350, 2200}}},      // a bar's fill
    };
    for (const auto& c : cases) {
        platform::RectTransform rect;
        rect.anchorMin = c.anchorMin;
        rect.anchorMax = c.anchorMax;
        rect.offsetMin = c.offsetMin;
        rect.offsetMax = c.offsetMax;
        EXPECT_EQ(rect.Place(parent, 0.5f), c.expected)
            << c.anchorMin.x << "," << c.anchorMin.y << " " << c.offsetMin.x;
    }
}

class UiHitTest : public UiFixture {};

TEST_F(UiHitTest, TheTopMostTargetTakesTheHitAndHiddenGroupsLetItThrough) {
    auto& canvas = MakeCanvas("Canvas");
    auto& below = MakeButton(canvas.object(), "Below", {0, 0}, {400, 400});
    auto& above = MakeButton(canvas.object(), "Above", {200, 200}, {600, 600});
    // Reference (300, 300) is screen (150, 150): both overlap there, the later one is on top.
    EXPECT_EQ(Hit({150, 150}).button, &above);
    EXPECT_EQ(Hit({50, 50}).button, &below);
    EXPECT_EQ(Hit({400, 400}).target, nullptr);

    // A group that lets hits through hides its whole branch from the pointer.
    auto& group = above.object().Add<platform::CanvasGroup>();
    group.blocksRaycasts = false;
    EXPECT_EQ(Hit({150, 150}).button, &below);
    group.blocksRaycasts = true;

    // An image that is no raycast target is looked through; a switched-off object is gone.
    above.object().FindComponent<platform::UiImage>()->raycastTarget = false;
    EXPECT_EQ(Hit({150, 150}).button, &below);
    below.object().SetActive(false);
    EXPECT_EQ(Hit({150, 150}).target, nullptr);
}

TEST_F(UiHitTest, ALargerSortingOrderLiesOnTopWhateverTheCreationOrder) {
    auto& top = MakeCanvas("Top", 5);
    auto& low = MakeCanvas("Low", 2);
    auto& onTop = MakeButton(top.object(), "OnTop", {0, 0}, {400, 400});
    MakeButton(low.object(), "Under", {0, 0}, {400, 400});
    EXPECT_EQ(Hit({50, 50}).button, &onTop);
    low.sortingOrder = 9;
    EXPECT_NE(Hit({50, 50}).button, &onTop);
}

TEST_F(UiHitTest, AChildImageBelongsToItsButtonAndANonInteractableOneBlocksWithoutActing) {
    auto& canvas = MakeCanvas("Canvas");
    auto& beneath = MakeButton(canvas.object(), "Beneath", {0, 0}, {400, 400});
    auto& button = MakeButton(canvas.object(), "Button", {0, 0}, {400, 400});
    auto& icon = MakeElement(button.object(), "Icon", {0, 0}, {100, 100});
    icon.Add<platform::UiImage>();
    auto hit = Hit({20, 20});
    EXPECT_EQ(hit.target, &icon);
    EXPECT_EQ(hit.button, &button);
    EXPECT_TRUE(hit.interactable);

    button.interactable = false;
    hit = Hit({20, 20});
    EXPECT_EQ(hit.button, &button);  // still on top: what lies beneath is not reached
    EXPECT_FALSE(hit.interactable);
    EXPECT_NE(hit.button, &beneath);
}

class UiClickTest : public UiFixture {};

TEST_F(UiClickTest, APressAndReleaseOverTheSameButtonClicksIt) {
    auto& canvas = MakeCanvas("Canvas");
    int clicks = 0;
    int otherClicks = 0;
    auto& button = MakeButton(canvas.object(), "Button", {0, 0}, {400, 400}, &clicks);
    MakeButton(canvas.object(), "Other", {600, 0}, {1000, 400}, &otherClicks);

    Press({100, 100});
    EXPECT_TRUE(button.isPressed());  // the pressed look while held
    EXPECT_EQ(clicks, 0);
    Release({110, 90});
    EXPECT_FALSE(button.isPressed());
    EXPECT_EQ(clicks, 1);

    // Released elsewhere, or pressed elsewhere and released over it: no click.
    Press({100, 100});
    Release({400, 100});
    Press({400, 100});
    Release({100, 100});
    // Pressed and released in one frame (a quick tap): a click.
    pointer.BeginFrame();
    pointer.Press({100, 100});
    pointer.Release({100, 100});
    engine.Step();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(otherClicks, 0);

    // A disabled button neither holds nor clicks.
    button.interactable = false;
    Press({100, 100});
    EXPECT_FALSE(button.isPressed());
    Release({100, 100});
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiClickTest, CodeClicksOnlyWhatATapCouldAndSaysWhyNot) {
    auto& canvas = MakeCanvas("Canvas");
    auto& screenObject = MakeElement(canvas.object(), "Screen", {0, 0}, {1080, 1920});
    auto& group = screenObject.Add<platform::CanvasGroup>();
    int clicks = 0;
    auto& button = MakeButton(screenObject, "Button", {0, 0}, {400, 400}, &clicks);
    EXPECT_EQ(platform::UiSystem::Click(button), ClickResult::Clicked);

    group.alpha = 0.0f;
    EXPECT_EQ(platform::UiSystem::Click(button), ClickResult::Hidden);
    group.alpha = 1.0f;
    group.blocksRaycasts = false;
    EXPECT_EQ(platform::UiSystem::Click(button), ClickResult::Hidden);
    group.blocksRaycasts = true;
    group.interactable = false;
    EXPECT_EQ(platform::UiSystem::Click(button), ClickResult::NotInteractable);
    group.interactable = true;
    button.interactable = false;
    EXPECT_EQ(platform::UiSystem::Click(button), ClickResult::NotInteractable);
    button.interactable = true;
    screenObject.SetActive(false);
    EXPECT_EQ(platform::UiSystem::Click(button), ClickResult::Hidden);
    screenObject.SetActive(true);
    EXPECT_EQ(clicks, 1);

    // Once a scene load is asked for, nothing of the old scene acts any more.
    engine.LoadScene(0);
    EXPECT_EQ(platform::UiSystem::Click(button), ClickResult::SceneChanging);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiClickTest, AListenerThatThrowsIsLoggedAndTheFrameGoesOn) {
    platform::LogCapture log;
    log.Attach(engine.log());
    auto& canvas = MakeCanvas("Canvas");
    auto& button = MakeButton(canvas.object(), "Button", {0, 0}, {400, 400});
    int after = 0;
    button.onClick.AddListener([] { throw std::runtime_error("broken listener"); });
    button.onClick.AddListener([&] { ++after; });
    Press({100, 100});
    Release({100, 100});
    EXPECT_TRUE(log.Contains("broken listener"));
    EXPECT_EQ(after, 0);  // the click stopped at the fault, the frame did not
    EXPECT_EQ(engine.time().frameCount, 2);
}

// A handler that content could name.
class CountingHandler : public platform::ComponentBase<CountingHandler, platform::UiEventHandler> {
public:
    static constexpr std::string_view kTypeName = "CountingHandler";
    int plain = 0;
    glm::vec2 last{0.0f};
    void Handle() override { ++plain; }
    void Handle(glm::vec2 value) override { last = value; }
};

TEST_F(UiFixture, EventsCallTheirNamedHandlersThenTheCodesListeners) {
    auto& handler = engine.scene().CreateObject("Handler").Add<CountingHandler>();
    platform::UiEvent<> click;
    platform::UiEvent<glm::vec2> slide;
    click.handlers.push_back(platform::MakeRef<platform::UiEventHandler>(handler));
    slide.handlers.push_back(platform::MakeRef<platform::UiEventHandler>(handler));
    std::vector<std::string> order;
    click.AddListener([&] { order.push_back("listener:" + std::to_string(handler.plain)); });
    click.Invoke();
    slide.Invoke({0.5f, -2.0f});
    EXPECT_EQ(handler.plain, 1);
    EXPECT_EQ(handler.last, glm::vec2(0.5f, -2.0f));
    EXPECT_EQ(order, std::vector<std::string>{"listener:1"});

    // A copy (a template's) keeps the named handlers, not the code's listeners.
    platform::UiEvent<> copy = click;
    copy.Invoke();
    EXPECT_EQ(handler.plain, 2);
    EXPECT_EQ(order.size(), 1u);

    // A removed handler is skipped; an empty event raises nothing.
    engine.scene().RemoveNow(handler.object());
    click.Invoke();
    EXPECT_EQ(order.size(), 2u);
    platform::UiEvent<> empty;
    EXPECT_TRUE(empty.IsEmpty());
    empty.Invoke();
}

}  // namespace
