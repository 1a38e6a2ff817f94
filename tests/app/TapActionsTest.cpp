// A tap no button took does what each screen's one button would.
#include <gtest/gtest.h>

#include "app/TapActions.h"

using game::GameState;

TEST(TapActions, ATapOnAScreenThatStayedPutPressesItsButton) {
    struct Case {
        GameState before;
        GameState after;
        const char* action;  // "" for none
    };
    const Case cases[] = {
        {GameState::MENU, GameState::MENU, "play"},
        {GameState::LEVELCOMPLETE, GameState::LEVELCOMPLETE, "next"},
        {GameState::GAMEOVER, GameState::GAMEOVER, "retry"},
        {GameState::GAME, GameState::GAME, ""},  // running: taps steer, they press nothing
        {GameState::FINAL_FIGHT, GameState::FINAL_FIGHT, ""},
        {GameState::MENU, GameState::GAME, ""},  // a button took the tap already
        {GameState::GAME, GameState::GAMEOVER, ""},
    };
    for (const Case& c : cases) {
        const auto action = app::TapAction(c.before, c.after);
        EXPECT_EQ(action ? action->name : "", c.action)
            << static_cast<int>(c.before) << " -> " << static_cast<int>(c.after);
    }
}
