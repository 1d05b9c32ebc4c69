// walk_test.cpp - a headless walk through the screens with a finger on the
// drawn items: main menu, a game, pause and settings, back to the game, back
// to the menu, game over, the high scores and the replay screen.
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace didovi::test {
namespace {

class WalkTest : public UiTest {
 protected:
  bool InPlay() {
    return RunUntil([&] {
      const UIElement* hud = Shown(UIElementType::HUD);
      return game->game_state == GameState::GS_GAMEPLAY && game->gameplay_state == GameplayState::GAMEPLAY &&
             hud != nullptr && hud->alpha >= 1 && game->menu_state == 1;
    });
  }
  void MainMenu() {
    ASSERT_TRUE(UntilShown(UIElementType::MAIN_MENU));
    EXPECT_EQ(game->game_state, GameState::GS_MAIN_MENU);
  }
  const engine::Vec2 kPlay{0, 300}, kHighScores{0, 456};
  engine::Vec2 Pause() const { return {QGame::UI_RIGHT - 80, QGame::UI_TOP + 35}; }
  engine::Vec2 Back() const { return {QGame::UI_LEFT + 80, QGame::UI_TOP + 35}; }
};

TEST_F(WalkTest, MenuGamePauseSettingsGameMenu) {
  // From start-up: the tutorial was played before, so the main menu comes.
  game->Initialize();
  MainMenu();
  Tap(kPlay);
  ASSERT_TRUE(InPlay());
  EXPECT_FALSE(game->paused);

  Tap(Pause());
  ASSERT_TRUE(UntilShown(UIElementType::OPTIONS_MENU));
  EXPECT_EQ(game->game_state, GameState::GS_OPTIONS);
  EXPECT_TRUE(game->paused);
  EXPECT_FALSE(game->ui_front->TypeExists(UIElementType::HUD));

  Tap({200, -360});  // the close button
  ASSERT_TRUE(InPlay());
  EXPECT_FALSE(game->paused);
  EXPECT_FALSE(game->ui_front->TypeExists(UIElementType::OPTIONS_MENU));

  Tap(Back());
  MainMenu();
  EXPECT_TRUE(game->ui_front->TypeExists(UIElementType::GAME_TITLE));
  EXPECT_FALSE(game->ui_front->TypeExists(UIElementType::HUD));
}

TEST_F(WalkTest, GameOverHighScoresAndReplay) {
  Enter(GameState::GS_MAIN_MENU, 0.5f);
  MainMenu();
  Tap(kPlay);
  ASSERT_TRUE(InPlay());
  game->game_score = 1234;
  Press(13);  // the HUD's debug item ends the game at once
  ASSERT_TRUE(RunUntil([&] {
    const UIElement* e = Shown(UIElementType::GAME_OVER_MENU);
    return e != nullptr && e->alpha >= 1;
  }));
  ASSERT_TRUE(game->ContinueOffered());
  // "No Thanks" is greyed for the first seconds of the countdown.
  Tap({0, 367});
  EXPECT_EQ(game->next_game_state, GameState::GS_GAMEPLAY);
  ASSERT_TRUE(RunUntil([&] { return game->game_over_timer <= 7; }));
  Tap({0, 367});
  MainMenu();
  EXPECT_EQ(game->high_scores[0].score, 1234);

  Tap(kHighScores);
  ASSERT_TRUE(UntilShown(UIElementType::HIGH_SCORE_MENU));
  EXPECT_EQ(game->game_state, GameState::GS_LEADERBOARD);
  Tap({200, -360});  // close
  MainMenu();

  // Play again until game over and open the replay screen from there. Its
  // button is greyed while nothing has been recorded, so the press is put in
  // as the drawing would report it.
  Tap(kPlay);
  ASSERT_TRUE(InPlay());
  Press(13);
  ASSERT_TRUE(RunUntil([&] { return Shown(UIElementType::GAME_OVER_MENU) != nullptr && game->menu_state == 1; }));
  Press(1);
  ASSERT_TRUE(UntilShown(UIElementType::SHARE_MENU));
  EXPECT_EQ(game->game_state, GameState::GS_SHARE);
  Escape();
  Frame();
  // Back at once to the game-over screen, which builds its menu again.
  ASSERT_TRUE(RunUntil([&] {
    return game->game_state == GameState::GS_GAMEPLAY && Shown(UIElementType::GAME_OVER_MENU) != nullptr;
  }));
  EXPECT_EQ(game->gameplay_state, GameplayState::GAMEOVER);
}

}  // namespace
}  // namespace didovi::test
