// The screens: which group shows in which state, the buttons' wiring, the formation sprites and
// the merge button's threshold.
#include <gtest/gtest.h>

#include "game/SquadFixture.h"
#include "game/flow/GameSettings.h"
#include "game/presentation/UI.h"
#include "platform/ui/Ui.h"

namespace {

using platform::CanvasGroup;

// Builds a small canvas by hand, wires it to the UI component, then moves the game manager through
// its states and checks what the canvas shows. Control runs both ways: manager calls change the
// screens and sprites, while button clicks must come back as manager state, formation events,
// merged soldiers or a pending scene load. The helpers reduce canvas groups and images to plain
// strings, so a whole screen state can be compared at once. BuildUi has to run before any helper
// that reads the UI pointer.
class UITest : public game_test::SquadFixture {
protected:
    // A canvas with the four screens and the nine buttons, and the UI component on an object
    // of its own (so removing it leaves the screens).
    void BuildUi(int small, int big = 0, bool uiActive = true) {
        // The merge threshold is placed in the resources before any object is built, so the UI
        // finds 4 there when it starts.
        auto settings = std::make_shared<game::GameSettings>();
        settings->MinSoldierMerge = 4;
        engine.Service<platform::Resources>().Add("Settings/GameSettings", settings);
        BuildSquad(small);
        for (int i = 0; i < big; ++i) {
            // Big soldiers are parented to the squad's transform, beside the small ones, so they
            // are part of the squad when the threshold is evaluated.
            engine.scene().Instantiate(bigTemplate->object(), &squad->transform());
        }
        auto& s = engine.scene();
        // Objects are created unbuilt so that every reference and sprite name can be assigned
        // before CompleteBuild lets the components run.
        auto& canvas = s.CreateUnbuilt("Canvas");
        canvas.Add<platform::Canvas>();
        auto screen = [&](const char* name) {
            auto& object = s.CreateUnbuilt(name, &canvas.transform());
            return platform::MakeRef(object.Add<CanvasGroup>());
        };
        auto button = [&](const char* name, const platform::Ref<CanvasGroup>& screen) {
            auto& object = s.CreateUnbuilt(name, &screen->transform());
            // The image goes on the button's own object, which is where FormationSprites looks for
            // it.
            object.Add<platform::UiImage>();
            return platform::MakeRef(object.Add<platform::Button>());
        };
        auto& uiObject = s.CreateUnbuilt("UI");
        // With uiActive false the component stays dormant after the build, which lets a test
        // change the formation before the UI has started.
        uiObject.SetActive(uiActive);
        ui = &uiObject.Add<game::UI>();
        ui->MENU = screen("Menu");
        ui->GAME = screen("Game");
        ui->LEVELCOMPLETE = screen("LevelComplete");
        ui->GAMEOVER = screen("GameOver");
        ui->PlayButton = button("Play", ui->MENU);
        ui->RestartButton = button("Restart", ui->GAMEOVER);
        ui->NextLevel = button("Next", ui->LEVELCOMPLETE);
        ui->Square = button("Square", ui->GAME);
        ui->Triangle = button("Triangle", ui->GAME);
        ui->Split = button("Split", ui->GAME);
        ui->SquareLeft = button("SquareLeft", ui->GAME);
        ui->SquareRight = button("SquareRight", ui->GAME);
        ui->Merge = button("Merge", ui->GAME);
        for (const char* name : {"Square", "SquareLeft", "SquareRight", "Triangle", "Split"}) {
            const std::string n(name);
            // The binding holds a pair of references, so the two assignments write straight into
            // the UI's fields. "Square" gets the sprites "Square" and "SquareSelected".
            auto [unselected, selected] = Sprites(n);
            unselected = n;
            selected = n + "Selected";
        }
        // The canvas is completed before the UI object, so the screens and buttons are ready when
        // the component that drives them is built.
        s.CompleteBuild(canvas);
        s.CompleteBuild(uiObject);
    }

    // Returns references to the plain and selected sprite fields of one button. A name that
    // matches none of the four checks gets the Split pair, so a misspelt name would overwrite
    // Split's sprites.
    std::pair<std::string&, std::string&> Sprites(const std::string& button) {
        if (button == "Square") {
            return {ui->SquareImage, ui->SquareSelectedImage};
        }
        if (button == "SquareLeft") {
            return {ui->SquareLeftImage, ui->SquareLeftSelectedImage};
        }
        if (button == "SquareRight") {
            return {ui->SquareRightImage, ui->SquareRightSelectedImage};
        }
        if (button == "Triangle") {
            return {ui->TriangleImage, ui->TriangleSelectedImage};
        }
        return {ui->SplitImage, ui->SplitSelectedImage};
    }

    // "Menu" for the one shown screen, "" for none; "mixed" when a group is half shown.
    std::string Shown() const {
        std::string shown;
        for (const auto* group : {&ui->MENU, &ui->GAME, &ui->LEVELCOMPLETE, &ui->GAMEOVER}) {
            const CanvasGroup& cg = **group;
            // Alpha, interactable and blocksRaycasts have to agree, and alpha is compared exactly.
            // A group at alpha 0.5, or one that is invisible but still blocks raycasts, is neither
            // on nor off.
            const bool on = cg.alpha == 1.0f && cg.interactable && cg.blocksRaycasts;
            const bool off = cg.alpha == 0.0f && !cg.interactable && !cg.blocksRaycasts;
            if (!on && !off) {
                return "mixed";
            }
            if (on) {
                // Two screens shown together would read "Menu+Game", so an overlap fails the
                // comparison instead of passing as the first match.
                shown += (shown.empty() ? "" : "+") + cg.object().name();
            }
        }
        return shown;
    }

    // The formation buttons' sprites, in the order Square, SquareLeft, SquareRight, Triangle,
    // Split.
    std::vector<std::string> FormationSprites() const {
        std::vector<std::string> sprites;
        for (const auto* b :
             {&ui->Square, &ui->SquareLeft, &ui->SquareRight, &ui->Triangle, &ui->Split}) {
            sprites.push_back((*b)->object().FindComponent<platform::UiImage>()->sprite);
        }
        return sprites;
    }

    game::UI* ui = nullptr;
};

TEST_F(UITest, EachStateShowsItsScreenAndTheFinalRunHidesThemAllUntilTheEnd) {
    // Tracing is switched on before the build so that the opening menu is recorded as the first
    // screen event.
    EnableTrace();
    BuildUi(6);
    engine.Step();
    EXPECT_EQ(Shown(), "Menu");
    manager->Play();
    EXPECT_EQ(Shown(), "Game");
    manager->FinalRun();
    EXPECT_EQ(Shown(), "");
    // Hidden means inert: a tap goes through to the game.
    EXPECT_EQ(platform::UiSystem::CanClick(*ui->Square), platform::ClickResult::Hidden);
    manager->FinalFight();
    EXPECT_EQ(Shown(), "");
    manager->CheckWin();  // no enemy left
    EXPECT_EQ(Shown(), "LevelComplete");
    manager->GameOver();
    EXPECT_EQ(Shown(), "GameOver");

    std::vector<std::string> screens;
    for (const auto& line : TraceEvents("screen")) {
        screens.push_back(line["screen"]);
    }
    // Five entries cover six states: the final run and the final fight both hide everything, yet
    // NONE is recorded once.
    const std::vector<std::string> expected = {"MENU", "GAME", "NONE", "LEVELCOMPLETE", "GAMEOVER"};
    EXPECT_EQ(screens, expected);
}

TEST_F(UITest, TheNineButtonsReachTheController) {
    EnableTrace();
    BuildUi(6);
    engine.Step();
    // Play has to be clicked first, because the formation buttons sit on the game screen and a
    // click on a hidden button is refused.
    platform::UiSystem::Click(*ui->PlayButton);
    EXPECT_TRUE(manager->IsGame());
    const std::pair<platform::Ref<platform::Button>*, std::string> formations[] = {
        {&ui->Triangle, "TRIANGLE"},      {&ui->SquareRight, "SQUARE_RIGHT"},
        {&ui->SquareLeft, "SQUARE_LEFT"}, {&ui->Split, "SPLIT"},
        {&ui->Square, "SQUARE"},
    };
    for (const auto& [button, name] : formations) {
        platform::UiSystem::Click(**button);
        // Reads the newest event. The five names differ, so a click that recorded nothing would
        // leave the previous name at the back and fail here.
        EXPECT_EQ(TraceEvents("formation").back()["formation"], name);
    }
    platform::UiSystem::Click(*ui->Merge);
    // Merging takes game time, so the squad is inspected after three seconds rather than right
    // after the click. Six small soldiers clear the threshold of 4.
    Run(3.0);
    int big = 0;
    for (game::Soldier* soldier : squad->GetSoldiers()) {
        big += dynamic_cast<game::BigSoldier*>(soldier) != nullptr;
    }
    EXPECT_GT(big, 0);

    // The end screens' buttons reload the scene; the game's buttons are gone with their screen.
    manager->GameOver();
    EXPECT_EQ(platform::UiSystem::Click(*ui->Square), platform::ClickResult::Hidden);
    EXPECT_EQ(platform::UiSystem::Click(*ui->RestartButton), platform::ClickResult::Clicked);
    // The click leaves the load pending instead of replacing the scene at once, so the UI objects
    // are still valid at this point.
    EXPECT_TRUE(engine.IsLoadPending());
}

TEST_F(UITest, AFormationChosenBeforeStartIsShownAndOnlyOneIsEverSelected) {
    BuildUi(6, 0, /*uiActive=*/false);
    engine.Step();
    // The UI is inactive here and misses this change, so it can show Split later only by picking
    // up the current formation when it starts.
    manager->SetFormation(game::EFormationType::SPLIT);
    ui->object().SetActive(true);
    engine.Step();
    const std::vector<std::string> split = {"Square", "SquareLeft", "SquareRight", "Triangle",
                                            "SplitSelected"};
    EXPECT_EQ(FormationSprites(), split);
    // Choosing the current formation again must leave its button selected, not toggle it off.
    manager->SetFormation(game::EFormationType::SPLIT);
    EXPECT_EQ(FormationSprites(), split);
    manager->SetFormation(game::EFormationType::SQUARE_LEFT);
    const std::vector<std::string> left = {"Square", "SquareLeftSelected", "SquareRight",
                                           "Triangle", "Split"};
    EXPECT_EQ(FormationSprites(), left);
}

TEST_F(UITest, MergeNeedsMinSoldierMergeSmallSoldiersAndBigOnesNeverCount) {
    struct Case {
        int small;
        int big;
        bool interactable;
    };
    // The pair 3 small and 5 big has eight soldiers but stays disabled, while 4 small alone is
    // exactly enough: the comparison is inclusive and counts small ones.
    const Case cases[] = {{4, 0, true}, {3, 0, false}, {3, 5, false}, {5, 2, true}};
    // The loader does nothing, so each LoadSceneNow leaves an empty scene and no soldiers or
    // canvas carry over from the case before.
    engine.SetSceneLoader([](platform::Scene&, int) {});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.small) + " small, " + std::to_string(c.big) + " big");
        engine.LoadSceneNow(0);  // an empty scene for each case
        BuildUi(c.small, c.big);
        engine.Step();
        EXPECT_EQ(ui->Merge->interactable, c.interactable);
    }
}

TEST_F(UITest, OnRemovalItLetsGoOfTheControllersStreams) {
    BuildUi(6);
    engine.Step();
    // Removes the UI component's object while its canvas stays. The manager calls that follow
    // would reach a leftover subscription and change the screen.
    engine.scene().RemoveNow(ui->object());
    manager->Play();
    manager->SetFormation(game::EFormationType::TRIANGLE);
    auto* menu = engine.scene().FindObject("Canvas/Menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->FindComponent<CanvasGroup>()->alpha, 1.0f);  // still the menu, as left
}

}  // namespace
