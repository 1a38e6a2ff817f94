#include "game/presentation/UI.h"

#include "game/flow/GameSettings.h"
#include "game/squad/SoldierExt.h"
#include "platform/engine/Trace.h"
#include "platform/ui/UiImage.h"

namespace game {
namespace {

constexpr std::array<std::string_view, 4> kScreenNames = {"MENU", "GAME", "LEVELCOMPLETE",
                                                          "GAMEOVER"};

}  // namespace

void UI::OnStart() {
    // Each listener finds the controller when it is clicked.
    PlayButton->onClick.AddListener([] { GameManager::Require().Play(); });
    RestartButton->onClick.AddListener([] { GameManager::Require().RetryLevel(); });
    NextLevel->onClick.AddListener([] { GameManager::Require().NextLevel(); });
    Square->onClick.AddListener(
        [] { GameManager::Require().SetFormation(EFormationType::SQUARE); });
    Triangle->onClick.AddListener(
        [] { GameManager::Require().SetFormation(EFormationType::TRIANGLE); });
    SquareRight->onClick.AddListener(
        [] { GameManager::Require().SetFormation(EFormationType::SQUARE_RIGHT); });
    SquareLeft->onClick.AddListener(
        [] { GameManager::Require().SetFormation(EFormationType::SQUARE_LEFT); });
    Split->onClick.AddListener([] { GameManager::Require().SetFormation(EFormationType::SPLIT); });
    Merge->onClick.AddListener([] { GameManager::Require().Merge(); });

    canvases = {MENU, GAME, LEVELCOMPLETE, GAMEOVER};
    // The state stream keeps no history: the current state is read once here.
    BindGameState();

    GameManager& manager = GameManager::Require();
    gameStateObserver =
        manager.GameStateSubject().Subscribe([this](const game::GameState&) { BindGameState(); });
    formationObserver = manager.FormationSubject().Subscribe(
        [this](const EFormationType& formation) { BindFormation(formation); });
    soldiersObserver = manager.SoldiersSubject().Subscribe(
        [this](const SoldierList& soldiers) { BindMerge(soldiers); });
}

void UI::OnRemove() {
    if (gameStateObserver) {
        gameStateObserver->Dispose();
    }
    if (formationObserver) {
        formationObserver->Dispose();
    }
    if (soldiersObserver) {
        soldiersObserver->Dispose();
    }
}

std::string_view UI::ShownScreen() const {
    return shown_;
}

void UI::BindGameState() {
    switch (GameManager::Require().GameState()) {
        case game::GameState::MENU:
            Menu();
            break;
        case game::GameState::GAME:
            Game();
            break;
        case game::GameState::FINAL_RUN:
            FinalReward();
            break;
        case game::GameState::LEVELCOMPLETE:
            LevelCompleted();
            break;
        case game::GameState::GAMEOVER:
            GameOver();
            break;
        case game::GameState::FINAL_FIGHT:
        default:
            break;
    }
}

void UI::Menu() {
    HideAllCGs(canvases, &*MENU);
}

void UI::Game() {
    HideAllCGs(canvases, &*GAME);
}

void UI::LevelCompleted() {
    HideAllCGs(canvases, &*LEVELCOMPLETE);
}

void UI::GameOver() {
    HideAllCGs(canvases, &*GAMEOVER);
}

void UI::FinalReward() {
    HideAllCGs(canvases, nullptr);
}

void UI::HideAllCGs(const std::array<platform::Ref<platform::CanvasGroup>, 4>& cgs,
                    platform::CanvasGroup* toShow) {
    std::string_view shown = "NONE";
    for (std::size_t i = 0; i < cgs.size(); ++i) {
        platform::CanvasGroup& cg = *cgs[i];
        if (toShow != nullptr && &cg.object() == &toShow->object()) {
            EnableCG(cg);
            shown = kScreenNames[i];
        } else {
            DisableCG(cg);
        }
    }
    if (shown != shown_) {
        shown_ = std::string(shown);
        platform::TraceEvent("screen", {{"screen", shown_}});
    }
}

void UI::EnableCG(platform::CanvasGroup& cg) {
    cg.alpha = 1.0f;
    cg.interactable = true;
    cg.blocksRaycasts = true;
}

void UI::DisableCG(platform::CanvasGroup& cg) {
    cg.alpha = 0.0f;
    cg.interactable = false;
    cg.blocksRaycasts = false;
}

void UI::BindFormation(EFormationType formation) {
    DeselectFormationButtons();
    SelectFormationButton(formation);
}

void UI::DeselectFormationButtons() {
    SetSprite(*Square, SquareImage);
    SetSprite(*SquareLeft, SquareLeftImage);
    SetSprite(*SquareRight, SquareRightImage);
    SetSprite(*Triangle, TriangleImage);
    SetSprite(*Split, SplitImage);
}

void UI::SelectFormationButton(EFormationType formation) {
    switch (formation) {
        case EFormationType::SQUARE:
            SetSprite(*Square, SquareSelectedImage);
            break;
        case EFormationType::SQUARE_LEFT:
            SetSprite(*SquareLeft, SquareLeftSelectedImage);
            break;
        case EFormationType::SQUARE_RIGHT:
            SetSprite(*SquareRight, SquareRightSelectedImage);
            break;
        case EFormationType::TRIANGLE:
            SetSprite(*Triangle, TriangleSelectedImage);
            break;
        case EFormationType::SPLIT:
            SetSprite(*Split, SplitSelectedImage);
            break;
    }
}

void UI::BindMerge(const SoldierList& soldiers) {
    const auto small = static_cast<int>(SoldierExt::FilterSmallSoldiers(soldiers).size());
    Merge->interactable = small >= GameSettings::Instance()->MinSoldierMerge;
}

void UI::SetSprite(platform::Button& button, const std::string& sprite) {
    auto* image = button.object().FindComponent<platform::UiImage>();
    if (image == nullptr) {
        throw platform::MissingReferenceError("missing reference: the formation button " +
                                              button.object().name() + " has no Image");
    }
    image->sprite = sprite;
}

}  // namespace game
