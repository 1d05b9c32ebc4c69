// selection_test.cpp - hit tests of the items and the selection step: an item
// under a new touch reports its id while drawn, the next frame's update takes
// it over, and the screen acts on release.
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace didovi::test {
namespace {

class SelectionTest : public UiTest {
 protected:
  // The quit dialog, fully shown: "YES" (0) at (0, 0), "NO" (9) at (0, 135),
  // each hit-tested over 185 x 50 half sizes (the buffer included).
  void OpenQuitDialog() {
    Enter(GameState::GS_LEAVE_GAME);
    ASSERT_TRUE(UntilShown(UIElementType::LEAVE_MENU));
  }
};

TEST_F(SelectionTest, RectangleIncludesLowEdgesAndExcludesHighEdges) {
  const int s = game->ui_front->CreateUIElement({0, 0}, 4000, UIElementType::LEAVE_MENU);
  UIElement& e = game->ui_front->ui_element[s];
  struct Case {
    engine::Vec2 p;
    bool hit;
  };
  const Case cases[] = {
      {{-110, -60}, true},  {{109.99f, 59.99f}, true}, {{110, 0}, false},
      {{0, 60}, false},     {{-110.01f, 0}, false},    {{0, -60.01f}, false},
  };
  for (const Case& c : cases) {
    game->mouse_position = c.p;
    game->touch_frames = 1;
    game->mouse_menu_selection = -1;
    e.TestMouseInRect({0, 0}, 100, 50, 4);
    EXPECT_EQ(game->mouse_menu_selection, c.hit ? 4 : -1) << c.p.x << "," << c.p.y;
  }
}

TEST_F(SelectionTest, NoHitWhileDraggingABlockOrWhileTheElementIgnoresInput) {
  const int s = game->ui_front->CreateUIElement({0, 0}, 4000, UIElementType::LEAVE_MENU);
  UIElement& e = game->ui_front->ui_element[s];
  game->mouse_position = {0, 0};
  game->touch_frames = 1;
  game->mouse_highlighting = true;
  e.TestMouseInRect({0, 0}, 100, 50, 4);
  EXPECT_EQ(game->mouse_menu_selection, -1);
  game->mouse_highlighting = false;
  e.ignore_input = true;
  e.TestMouseInRect({0, 0}, 100, 50, 4);
  EXPECT_EQ(game->mouse_menu_selection, -1);
}

TEST_F(SelectionTest, DrawingReportsAndTheNextUpdateTakesOver) {
  OpenQuitDialog();
  Down({0, 135});
  Frame();
  EXPECT_EQ(game->menu_selection, -1);       // the update ran before the drawing
  EXPECT_EQ(game->mouse_menu_selection, 9);  // reported by the drawing
  Frame();
  EXPECT_EQ(game->menu_selection, 9);
  EXPECT_EQ(game->next_game_state, GameState::GS_LEAVE_GAME);  // nothing until release
}

TEST_F(SelectionTest, HeldTenFramesThenLiftedActs) {
  OpenQuitDialog();
  Down({0, 135});
  Frames(10);
  Up();
  Frame();
  EXPECT_EQ(game->next_game_state, GameState::GS_MAIN_MENU);
}

TEST_F(SelectionTest, ASingleFrameTapActs) {
  OpenQuitDialog();
  Tap({0, 135});
  EXPECT_EQ(game->next_game_state, GameState::GS_MAIN_MENU);
}

TEST_F(SelectionTest, SlidingOntoAnItemLateSelectsNothing) {
  OpenQuitDialog();
  Down({0, 300});
  Frames(5);
  Move({0, 135});
  Frames(5);
  Up();
  Frame();
  EXPECT_EQ(game->next_game_state, GameState::GS_LEAVE_GAME);
  EXPECT_EQ(game->menu_state, 1);
}

TEST_F(SelectionTest, SlidingOffBeforeReleaseCancels) {
  OpenQuitDialog();
  Down({0, 135});
  Frames(3);
  Move({0, 400});
  Frames(2);
  Up();
  Frame();
  EXPECT_EQ(game->next_game_state, GameState::GS_LEAVE_GAME);
}

TEST_F(SelectionTest, SwitchingItemsInTheFirstFramesSelectsTheNewOne) {
  OpenQuitDialog();
  Down({0, 0});
  Frames(2);
  EXPECT_EQ(game->menu_selection, 0);
  Move({0, 135});
  Frames(2);  // frame 4 of the touch: the drawing of frame 3 picked NO up
  EXPECT_EQ(game->menu_selection, 9);
}

TEST_F(SelectionTest, FocusCounterDiscardsFiveFramesOfInput) {
  OpenQuitDialog();
  game->app_focus_counter = 5;
  Tap({0, 135});  // both frames discarded
  EXPECT_EQ(game->next_game_state, GameState::GS_LEAVE_GAME);
  EXPECT_EQ(game->app_focus_counter, 3);
  Frames(3);
  EXPECT_EQ(game->app_focus_counter, 0);
  Tap({0, 135});
  EXPECT_EQ(game->next_game_state, GameState::GS_MAIN_MENU);
}

TEST_F(SelectionTest, ItemsOfADyingElementDoNotReport) {
  OpenQuitDialog();
  game->ui_front->DestroyAll();
  Down({0, 135});
  Frame();
  EXPECT_EQ(game->mouse_menu_selection, -1);
}

TEST_F(SelectionTest, TheTitleLogoReportsWhileFadingOut) {
  const int s = game->ui_front->CreateUIElement({0, 0}, 4000, UIElementType::GAME_TITLE);
  UIElement& e = game->ui_front->ui_element[s];
  e.alpha = 1;
  game->ui_front->Destroy(s);
  game->ui_front->SortUIElements();
  game->mouse_position = {0, QGame::UI_TOP + 400};
  game->touch_frames = 1;
  game->ui_front->Draw();
  EXPECT_EQ(game->mouse_menu_selection, 7);
}

TEST_F(SelectionTest, TheLaterDrawnOfTwoOverlappingItemsWins) {
  // "PLAY AGAIN" (2) of the game-over menu at (0, -30) and "YES" (0) of the
  // quit dialog at (0, 0) both cover (0, 0); the higher key is drawn later.
  game->game_over_timer = -1;  // no continue offer: "PLAY AGAIN" is shown
  for (int dialog_key : {8000, 3000}) {
    game->ui_front->DestroyAll();
    for (UIElement& e : game->ui_front->ui_element) e.alive = false;
    game->ui_front->next_element = 0;
    const int m = game->ui_front->CreateUIElement({0, 0}, 4000, UIElementType::GAME_OVER_MENU);
    const int d = game->ui_front->CreateUIElement({0, 0}, dialog_key, UIElementType::LEAVE_MENU);
    game->ui_front->ui_element[m].alpha = game->ui_front->ui_element[d].alpha = 1;
    game->ui_front->SortUIElements();
    game->game_state = GameState::GS_GAMEPLAY;
    game->mouse_position = {0, 0};
    game->touch_frames = 1;
    game->mouse_menu_selection = -1;
    game->ui_front->Draw();
    EXPECT_EQ(game->mouse_menu_selection, dialog_key > 4000 ? 0 : 2) << dialog_key;
  }
}

TEST_F(SelectionTest, GreyedItemsNeverReport) {
  // During the tutorial the HUD's back button is greyed.
  game->tutorial_state = TutorialState::CLEAR1;
  const int s = game->ui_front->CreateUIElement({0, 0}, 4000, UIElementType::HUD);
  game->ui_front->ui_element[s].alpha = 1;
  game->ui_front->SortUIElements();
  game->mouse_position = {QGame::UI_LEFT + 80, QGame::UI_TOP + 35};
  game->touch_frames = 1;
  game->ui_front->Draw();
  EXPECT_EQ(game->mouse_menu_selection, -1);
  game->tutorial_state = TutorialState::DONE;
  game->ui_front->Draw();
  EXPECT_EQ(game->mouse_menu_selection, 9);
}

TEST_F(SelectionTest, HudReportsNothingUnderDialogs) {
  const int s = game->ui_front->CreateUIElement({0, 0}, 4000, UIElementType::HUD);
  game->ui_front->ui_element[s].alpha = 1;
  game->ui_front->SortUIElements();
  game->mouse_position = {QGame::UI_RIGHT - 80, QGame::UI_TOP + 35};  // pause
  game->touch_frames = 1;
  game->paused = true;
  game->ui_front->Draw();
  EXPECT_EQ(game->mouse_menu_selection, -1);
  EXPECT_FALSE(game->ui_front->ui_element[s].ignore_input);  // only for that drawing
  game->paused = false;
  game->game_state = GameState::GS_LEAVE_GAME;
  game->ui_front->Draw();
  EXPECT_EQ(game->mouse_menu_selection, -1);
  game->game_state = GameState::GS_GAMEPLAY;
  game->ui_front->Draw();
  EXPECT_EQ(game->mouse_menu_selection, 0);
}

}  // namespace
}  // namespace didovi::test
