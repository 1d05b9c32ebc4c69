// The hidden reset of the main menu: the player starts over as on a first
// launch, in the tutorial, and what the new run earns is saved.
#include <gtest/gtest.h>

#include "engine/files.h"
#include "ui_fixture.h"

namespace didovi::test {
namespace {

using HiddenReset = UiTest;

TEST_F(HiddenReset, StartsOverInTheTutorialAndLaterSavesWrite) {
  game->tutorial_state = TutorialState::CLEARED_3_LINES;
  game->high_scores[0].score = 900;
  game->game_starts = 12;
  game->SaveToDevice(false);
  const std::string path = game->save_store.Path();
  ASSERT_TRUE(engine::Files::Exists(path));
  Enter(GameState::GS_MAIN_MENU);
  ASSERT_TRUE(UntilShown(UIElementType::MAIN_MENU));
  for (int i = 0; i < 10; i++) Press(7);
  ASSERT_TRUE(UIElement::SHOW_RESET);
  Press(8);
  EXPECT_FALSE(engine::Files::Exists(path));
  EXPECT_EQ(game->high_scores[0].score, 0);
  EXPECT_EQ(game->game_starts, 0);
  // As on a first launch: the start-up screen leads into the tutorial game.
  Frames(60);
  EXPECT_EQ(game->game_state, GameState::GS_GAMEPLAY);
  EXPECT_EQ(game->tutorial_state, TutorialState::START);
  game->SaveToDevice(false);
  EXPECT_TRUE(engine::Files::Exists(path));
}

}  // namespace
}  // namespace didovi::test
