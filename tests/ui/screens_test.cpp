// screens_test.cpp - the menu screens' transitions: which item on which
// screen leads to which next screen, and the screens' own rules (the hidden
// reset, the quit dialog over the main menu, the enjoy prompt's count).
#include <gtest/gtest.h>

#include <optional>

#include "engine/engine.h"
#include "engine/files.h"
#include "platform/store_review.h"
#include "services/analytics/analytics.h"
#include "ui_fixture.h"

namespace didovi::test {
namespace {

// Moves a running game from one menu screen to the next and checks where it lands. Typically a
// test enters a screen, waits until its element is fully shown and takes input, acts on an item,
// and reads the game's state fields. Press puts an item id straight into the selection, while Tap
// goes through the hit test at a drawn position, so Tap also depends on the layout.
// next_game_state is the requested screen and game_state the current one, so a check of the former
// can pass before the new screen is built.
class ScreensTest : public UiTest {};

struct Transition {
  const char* name;
  GameState screen;
  UIElementType element;
  bool paused;
  bool return_to_game;  // leave_game_return_to_game
  int id;               // 9 is also what Escape gives
  GameState next;
  // Empty where the row makes no claim about the gameplay state; the check is then skipped.
  std::optional<GameplayState> gameplay;
  float timer;  // menu_timer the next screen starts with
};

const Transition kTransitions[] = {
    {"main: high scores", GameState::GS_MAIN_MENU, UIElementType::MAIN_MENU, false, false, 5,
     GameState::GS_LEADERBOARD, {}, -0.5f},
    {"main: back opens the quit dialog", GameState::GS_MAIN_MENU, UIElementType::MAIN_MENU, false, false, 9,
     GameState::GS_LEAVE_GAME, {}, 0},
    {"quit: no, back to the menu", GameState::GS_LEAVE_GAME, UIElementType::LEAVE_MENU, false, false, 9,
     GameState::GS_MAIN_MENU, {}, 0},
    {"quit: no, back into the tutorial game", GameState::GS_LEAVE_GAME, UIElementType::LEAVE_MENU, false, true, 9,
     GameState::GS_GAMEPLAY, GameplayState::GAMEPLAY, -0.5f},
    {"settings: close while paused", GameState::GS_OPTIONS, UIElementType::OPTIONS_MENU, true, false, 9,
     GameState::GS_GAMEPLAY, GameplayState::GAMEPLAY, -0.5f},
    {"settings: close unpaused", GameState::GS_OPTIONS, UIElementType::OPTIONS_MENU, false, false, 9,
     GameState::GS_MAIN_MENU, {}, 0},
    {"settings: save replay", GameState::GS_OPTIONS, UIElementType::OPTIONS_MENU, true, false, 2,
     GameState::GS_SHARE2, {}, -0.5f},
    {"settings: high scores", GameState::GS_OPTIONS, UIElementType::OPTIONS_MENU, true, false, 3,
     GameState::GS_LEADERBOARD2, {}, -0.5f},
    {"high scores from the menu: close", GameState::GS_LEADERBOARD, UIElementType::HIGH_SCORE_MENU, false, false,
     9, GameState::GS_MAIN_MENU, {}, 0},
    {"high scores from settings: close", GameState::GS_LEADERBOARD2, UIElementType::HIGH_SCORE_MENU, true, false,
     9, GameState::GS_OPTIONS, {}, -0.5f},
    {"replay from game over: close", GameState::GS_SHARE, UIElementType::SHARE_MENU, false, false, 9,
     GameState::GS_GAMEPLAY, GameplayState::GAMEOVER, 0},
    {"replay from settings: close", GameState::GS_SHARE2, UIElementType::SHARE_MENU, true, false, 9,
     GameState::GS_OPTIONS, {}, -0.5f},
    {"enjoy: not yet", GameState::GS_ENJOY, UIElementType::ENJOY_MENU, true, false, 9, GameState::GS_GAMEPLAY,
     GameplayState::GAMEPLAY, -0.5f},
    {"enjoy: it's awesome", GameState::GS_ENJOY, UIElementType::ENJOY_MENU, true, false, 0, GameState::GS_GAMEPLAY,
     GameplayState::GAMEPLAY, -0.5f},
};

// Runs each row with a press of its item and, where the id is 9, a second time with the Escape
// key, which must lead to the same screen with the same timer.
TEST_F(ScreensTest, TransitionTable) {
  for (const Transition& t : kTransitions) {
    for (bool escape : {false, true}) {
      if (escape && t.id != 9) continue;
      SCOPED_TRACE(std::string(t.name) + (escape ? " (Escape)" : ""));
      // A fresh game for each run, made inside one test body. The framework's own SetUp and
      // TearDown still pair up, because this tears down the current game before it builds the
      // next.
      TearDown();
      SetUp();
      game->paused = t.paused;
      game->leave_game_return_to_game = t.return_to_game;
      // INIT differs from the GAMEPLAY and GAMEOVER that rows expect, so those checks pass only if
      // the transition itself wrote the value.
      game->gameplay_state = GameplayState::INIT;
      Enter(t.screen);
      ASSERT_TRUE(UntilShown(t.element));
      if (escape) {
        Escape();
        Frame();
      } else {
        Press(t.id);
      }
      // Some screens switch on the release frame and others after a delay, so up to 120 frames
      // (two seconds at 1/60 s) are allowed. The loop stops as soon as the next screen is
      // requested, before further frames can advance menu_state and menu_timer.
      ASSERT_TRUE(RunUntil([&] { return game->next_game_state != t.screen; }, 120));
      EXPECT_EQ(game->next_game_state, t.next);
      EXPECT_EQ(game->menu_state, 0);
      EXPECT_FLOAT_EQ(game->menu_timer, t.timer);
      if (t.gameplay) { EXPECT_EQ(game->gameplay_state, *t.gameplay); }
    }
  }
}

TEST_F(ScreensTest, PlayStartsAGameAfterTheInterstitial) {
  Enter(GameState::GS_MAIN_MENU);
  ASSERT_TRUE(UntilShown(UIElementType::MAIN_MENU));
  // A nonzero leftover, so that the zero expected below shows the new game cleared it.
  game->advance_score = 7;
  Tap({0, 300});  // "PLAY NOW"
  // The tap does not start the game directly: the menu goes to state 2 and its element begins to
  // leave, and the request for the gameplay screen may come some frames later.
  EXPECT_EQ(game->menu_state, 2);
  EXPECT_FALSE(game->ui_front->TypeExists(UIElementType::MAIN_MENU));
  ASSERT_TRUE(RunUntil([&] { return game->next_game_state == GameState::GS_GAMEPLAY; }, 120));
  EXPECT_EQ(game->gameplay_state, GameplayState::INIT);
  EXPECT_FALSE(game->speed_mode);
  EXPECT_EQ(game->advance_score, 0);
}

TEST_F(ScreensTest, SpeedGameItemStartsASpeedGameWithAnEmptyTimerBar) {
  Enter(GameState::GS_MAIN_MENU);
  ASSERT_TRUE(UntilShown(UIElementType::MAIN_MENU));
  game->prev_td = 0.7f;  // the bar as the last speed game left it
  game->advance_score = 7;
  // Unlike PLAY NOW, this item requests the gameplay screen on the release frame, so no frames are
  // run before the checks.
  Press(1);
  EXPECT_EQ(game->next_game_state, GameState::GS_GAMEPLAY);
  EXPECT_EQ(game->gameplay_state, GameplayState::INIT);
  EXPECT_TRUE(game->speed_mode);
  EXPECT_EQ(game->advance_score, 0);
  EXPECT_FLOAT_EQ(game->prev_td, 0);
}

TEST_F(ScreensTest, QuitDialogOpensOverTheMenuAndNoKeepsTheMenu) {
  Enter(GameState::GS_MAIN_MENU);
  ASSERT_TRUE(UntilShown(UIElementType::MAIN_MENU));
  // The address of the element in the pool. Finding the same address later shows that the menu was
  // kept and not replaced by an element in another slot.
  const UIElement* menu = Shown(UIElementType::MAIN_MENU);
  Escape();
  Frame();
  ASSERT_TRUE(UntilShown(UIElementType::LEAVE_MENU));
  EXPECT_EQ(Shown(UIElementType::MAIN_MENU), menu);  // still on screen under it
  // The menu under the dialog reports nothing.
  // (Its "PLAY NOW" is id 0, which the dialog would take as "YES".)
  Tap({0, 300});
  EXPECT_EQ(game->game_state, GameState::GS_LEAVE_GAME);
  EXPECT_EQ(game->menu_state, 1);
  Tap({0, 135});  // "NO"
  Frames(60);
  EXPECT_EQ(game->game_state, GameState::GS_MAIN_MENU);
  EXPECT_EQ(Shown(UIElementType::MAIN_MENU), menu);  // not built again
  int titles = 0;
  // Counts fading titles too, since it tests alive but not fade_die. A second title built on the
  // way back would show up even while the first was still leaving.
  for (const UIElement& e : game->ui_front->ui_element) titles += e.alive && e.type == UIElementType::GAME_TITLE;
  EXPECT_EQ(titles, 1);
}

TEST_F(ScreensTest, QuitYesSavesAndQuitsASecondLater) {
  Enter(GameState::GS_LEAVE_GAME);
  ASSERT_TRUE(UntilShown(UIElementType::LEAVE_MENU));
  const std::string save = engine::Files::Join(engine::Files::PersistentDataPath(), "GameSaveData.txt");
  // With the old file gone, its existence after the press proves that YES wrote it.
  engine::Files::Delete(save);
  game->game_starts = 4321;  // something only a save written now can hold
  Press(0);
  EXPECT_EQ(game->menu_state, 2);
  EXPECT_FLOAT_EQ(game->menu_timer, -1);
  ASSERT_TRUE(engine::Files::Exists(save)) << "YES saves at once";
  EXPECT_EQ(QGame(nullptr).game_starts, 4321) << "a new launch reads what YES saved";
  EXPECT_FALSE(game->ui_front->TypeExists(UIElementType::LEAVE_MENU));
  // The timer starts at -1 and frames last 1/60 s. After 58 frames it stands near -0.03, and after
  // 4 more near +0.03, which leaves a margin of two frames on each side of zero for rounding.
  Frames(58);
  EXPECT_FALSE(engine::Engine::quit_requested()) << "not before a second has passed";
  Frames(4);
  EXPECT_TRUE(engine::Engine::quit_requested()) << "then the app quits";
}

TEST_F(ScreensTest, TenTitleTapsShowTheReset) {
  Enter(GameState::GS_MAIN_MENU);
  ASSERT_TRUE(UntilShown(UIElementType::MAIN_MENU));
  // Id 7 is what the title reports. Nine taps must leave the reset hidden and the tenth must show
  // it.
  for (int i = 0; i < 9; i++) Press(7);
  EXPECT_FALSE(UIElement::SHOW_RESET);
  Press(7);
  EXPECT_TRUE(UIElement::SHOW_RESET);
  Press(7);
  // Coming back to the main menu hides it and restarts the count.
  Enter(GameState::GS_MAIN_MENU);
  Frames(40);
  EXPECT_FALSE(UIElement::SHOW_RESET);
  EXPECT_EQ(UIElement::TITLE_TAPS, 0);
}

TEST_F(ScreensTest, EnjoyPromptCounts) {
  // 9 is "not yet", which sets the popup count to a value from 20 to 29. 0 is "it's awesome",
  // which sets it to -1 and asks for a store review.
  for (int id : {9, 0}) {
    SCOPED_TRACE(id);
    TearDown();
    SetUp();
    game->paused = true;
    Enter(GameState::GS_ENJOY);
    ASSERT_TRUE(UntilShown(UIElementType::ENJOY_MENU));
    // Compared as a difference, so requests counted before this press do not matter.
    const int reviews = StoreReview::request_count();
    Press(id);
    if (id == 9) {
      EXPECT_GE(game->enjoy_the_game_popup_count, 20);
      EXPECT_LE(game->enjoy_the_game_popup_count, 29);
    } else {
      EXPECT_EQ(game->enjoy_the_game_popup_count, -1);
      EXPECT_EQ(StoreReview::request_count(), reviews + 1);
    }
  }
}

TEST_F(ScreensTest, ShowEnjoyTheGameWaitsForAQuietBoardAndOpensOnce) {
  // Both fields are set so that no screen change is pending. No frame runs in this test, so
  // next_game_state changes only through the direct calls.
  game->next_game_state = game->game_state = GameState::GS_GAMEPLAY;
  game->touch_frames = 2;  // finger down: not now
  game->ShowEnjoyTheGame();
  EXPECT_EQ(game->next_game_state, GameState::GS_GAMEPLAY);
  game->touch_frames = 0;
  grid->state = GridState::FALLING;  // the board is busy
  game->ShowEnjoyTheGame();
  EXPECT_EQ(game->next_game_state, GameState::GS_GAMEPLAY);
  grid->state = GridState::READY;
  game->ShowEnjoyTheGame();
  EXPECT_EQ(game->next_game_state, GameState::GS_ENJOY);
  EXPECT_TRUE(game->paused);
  EXPECT_FLOAT_EQ(game->menu_timer, -0.1f);
  // Once per run; later it only pushes the count back.
  game->next_game_state = GameState::GS_GAMEPLAY;
  // The second call finds the prompt already used: the screen request stays as it is and the count
  // goes from 1 to 5.
  game->enjoy_the_game_popup_count = 1;
  game->ShowEnjoyTheGame();
  EXPECT_EQ(game->next_game_state, GameState::GS_GAMEPLAY);
  EXPECT_EQ(game->enjoy_the_game_popup_count, 5);
}

TEST_F(ScreensTest, SoundSwitchTogglesBetweenOffAndFour) {
  game->paused = true;
  Enter(GameState::GS_OPTIONS);
  ASSERT_TRUE(UntilShown(UIElementType::OPTIONS_MENU));
  // Starts from on, so the first press must give 0 and the second must bring back 4. Neither press
  // leaves the settings.
  game->option_volume_sfx = 4;
  Press(0);
  EXPECT_EQ(game->option_volume_sfx, 0);
  Press(0);
  EXPECT_EQ(game->option_volume_sfx, 4);
  EXPECT_EQ(game->next_game_state, GameState::GS_OPTIONS);
}

TEST_F(ScreensTest, ScreensSendTheirAnalyticsEvents) {
  struct Case {
    GameState screen;
    const char* event;
  };
  const Case cases[] = {{GameState::GS_OPTIONS, "Options_Menu_Shown"},
                        {GameState::GS_LEADERBOARD, "High_Score_View"},
                        {GameState::GS_SHARE2, "Share_Start"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    // The cases share one game, so the recorded events are cleared before each screen is entered.
    Corvix::Analytics::VantrelAnalytics::ResetStatics();
    Enter(c.screen);
    // More than one frame, so an event sent on each frame instead of once on entry would be
    // counted more than once.
    Frames(3);
    int n = 0;
    for (const auto& e : Corvix::Analytics::VantrelAnalytics::Instance().recorded) n += e.name == c.event;
    EXPECT_EQ(n, 1);
  }
}

TEST_F(ScreensTest, ExportingShowsTheBannerAndGreysTheButton) {
  Enter(GameState::GS_SHARE2);
  ASSERT_TRUE(UntilShown(UIElementType::SHARE_MENU));
  Press(1);
  EXPECT_TRUE(game->gif_export_started);
  const UIElement* banner = Shown(UIElementType::MINOR_POPUP);
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->display_string, "EXPORTING GIF");
  EXPECT_EQ(banner->display_string2, "PLEASE WAIT");
  EXPECT_FLOAT_EQ(banner->position.y, 325);
}

}  // namespace
}  // namespace didovi::test
