#pragma once
// UI: the game's screens. Shows one of four canvas groups (menu, in game, level complete, game
// over), or none, by the controller's state; wires the nine buttons to the controller; marks
// the chosen formation by the sprites of the five formation buttons; lets the merge button be
// pressed only while the squad holds at least MinSoldierMerge small soldiers. It keeps no game
// state: everything comes from the controller's three streams and its current state.
//
//   MENU -> MENU   GAME -> GAME   FINAL_RUN -> none   FINAL_FIGHT -> unchanged
//   LEVELCOMPLETE -> LEVELCOMPLETE   GAMEOVER -> GAMEOVER   anything else -> unchanged

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "game/flow/GameManager.h"
#include "kit/core/Subject.h"
#include "platform/scene/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

namespace game {

class UI : public platform::ComponentBase<UI> {
public:
    static constexpr std::string_view kTypeName = "UI";

    // Authored: the four screens, the nine buttons and the formation sprites.
    platform::Ref<platform::CanvasGroup> MENU;
    platform::Ref<platform::CanvasGroup> GAME;
    platform::Ref<platform::CanvasGroup> LEVELCOMPLETE;
    platform::Ref<platform::CanvasGroup> GAMEOVER;
    platform::Ref<platform::Button> PlayButton;
    platform::Ref<platform::Button> RestartButton;
    platform::Ref<platform::Button> NextLevel;
    platform::Ref<platform::Button> Square;
    platform::Ref<platform::Button> Triangle;
    platform::Ref<platform::Button> Split;
    platform::Ref<platform::Button> SquareLeft;
    platform::Ref<platform::Button> SquareRight;
    platform::Ref<platform::Button> Merge;
    std::string SquareImage, SquareSelectedImage;
    std::string SquareLeftImage, SquareLeftSelectedImage;
    std::string SquareRightImage, SquareRightSelectedImage;
    std::string TriangleImage, TriangleSelectedImage;
    std::string SplitImage, SplitSelectedImage;
    // Kept for content; the merge button shows its availability by its disabled look alone.
    std::string MergeActive, MergeDisactive;

    template <typename V>
    void VisitFields(V& v) {
        v("MENU", MENU);
        v("GAME", GAME);
        v("LEVELCOMPLETE", LEVELCOMPLETE);
        v("GAMEOVER", GAMEOVER);
        v("PlayButton", PlayButton);
        v("RestartButton", RestartButton);
        v("NextLevel", NextLevel);
        v("Square", Square);
        v("Triangle", Triangle);
        v("Split", Split);
        v("SquareLeft", SquareLeft);
        v("SquareRight", SquareRight);
        v("Merge", Merge);
        v("SquareImage", SquareImage);
        v("SquareSelectedImage", SquareSelectedImage);
        v("SquareLeftImage", SquareLeftImage);
        v("SquareLeftSelectedImage", SquareLeftSelectedImage);
        v("SquareRightImage", SquareRightImage);
        v("SquareRightSelectedImage", SquareRightSelectedImage);
        v("TriangleImage", TriangleImage);
        v("TriangleSelectedImage", TriangleSelectedImage);
        v("SplitImage", SplitImage);
        v("SplitSelectedImage", SplitSelectedImage);
        v("MergeActive", MergeActive);
        v("MergeDisactive", MergeDisactive);
    }

    // The screen shown now by name ("MENU", "GAME", "LEVELCOMPLETE", "GAMEOVER"), or "NONE".
    std::string_view ShownScreen() const;

    // The show/hide primitives.
    static void EnableCG(platform::CanvasGroup& cg);
    static void DisableCG(platform::CanvasGroup& cg);

protected:
    void OnStart() override;
    void OnRemove() override;

private:
    void BindGameState();
    void Menu();
    void Game();
    void LevelCompleted();
    void GameOver();
    void FinalReward();
    void BindFormation(EFormationType formation);
    void DeselectFormationButtons();
    void SelectFormationButton(EFormationType formation);
    void BindMerge(const SoldierList& soldiers);
    // Shows `toShow` (nullptr: none) and hides every other group of `cgs`, in array order.
    void HideAllCGs(const std::array<platform::Ref<platform::CanvasGroup>, 4>& cgs,
                    platform::CanvasGroup* toShow);
    static void SetSprite(platform::Button& button, const std::string& sprite);

    std::array<platform::Ref<platform::CanvasGroup>, 4> canvases;
    std::shared_ptr<TarskGameKit::Observer<game::GameState>> gameStateObserver;
    std::shared_ptr<TarskGameKit::Observer<EFormationType>> formationObserver;
    std::shared_ptr<TarskGameKit::Observer<SoldierList>> soldiersObserver;
    std::string shown_ = "NONE";  // for the trace's "screen" line
};

}  // namespace game
