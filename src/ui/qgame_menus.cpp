// qgame_menus.cpp - the controller's menu screens: one update per GameState
// outside play, the common tail MenuUpdate, and the enjoy-the-game prompt.
//
// Every screen runs the same frame (MenuScreenUpdate): the selection step
// (MouseSelectUpdate takes over the item the previous frame's drawing found
// under the pointer), menu_timer += frame time, the screen's own step on
// menu_state (its XUpdate below), then MenuUpdate.
//   state 0  builds the screen's element once menu_timer passes 0
//   state 1  input: Escape acts as id 9 at once; otherwise the screen acts
//            only in the frame the finger is released, on menu_selection
//   2, 3     leaving steps, per screen
// A screen change writes next_game_state (effective next frame) with
// menu_state 0 and a menu_timer start: 0 builds at once, -0.5 waits half a
// second while the screen that was left fades out, so screens cross-fade.
// The element drawings are in ui_draw_menus.cpp.
#include <algorithm>
#include <cmath>

#include "core/qgame.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/time.h"
#include "host/engine_manager.h"
#include "platform/store_review.h"

namespace didovi {

using engine::Vec2;

// ============================================================================
// Common frame
// ============================================================================

bool QGame::MenuScreenUpdate() {
  // The state is read once and the dispatch below uses this copy. INIT, GAMEPLAY and NOTIFY return
  // false before the selection step and the timer run, so the caller can tell that no menu frame
  // took place and menu_timer has not moved.
  const GameState s = game_state;
  if (s == GameState::GS_INIT || s == GameState::GS_GAMEPLAY || s == GameState::GS_NOTIFY) return false;
  MouseSelectUpdate();
  // Counted before the screen's own step, so a timer set to 0 in one frame already holds a frame
  // time when it is next tested: at 60 frames a second it reads about 0.017, which passes both the
  // > 0 and the > 0.01 tests used below.
  menu_timer += FRAMETIME_ACTUAL;
  switch (s) {
    case GameState::GS_MAIN_MENU: MainMenuUpdate(); break;
    case GameState::GS_SCORE_ADVANCE: ScoreAdvanceUpdate(); break;
    case GameState::GS_OPTIONS: OptionsUpdate(); break;
    case GameState::GS_SHARE:
    case GameState::GS_SHARE2: ShareUpdate(); break;
    case GameState::GS_MORE_INFO: MoreInfoUpdate(); break;
    case GameState::GS_CUSTOM: CustomUpdate(); break;
    case GameState::GS_LEADERBOARD:
    case GameState::GS_LEADERBOARD2: LeaderboardUpdate(); break;
    case GameState::GS_ENJOY: EnjoyUpdate(); break;
    case GameState::GS_LEAVE_GAME: LeaveGameUpdate(); break;
    default: break;
  }
  MenuUpdate();
  return true;
}

// Runs after the screen's step, so an element created or destroyed in this frame is already
// accounted for when ui_front updates. A state without a step of its own still gets this tail.
void QGame::MenuUpdate() {
  MainBGUpdate();
  ui_front->Update();
  camera->CalculateShakes();
  camera->UpdateCamera();
  BackgroundUpdate();
}

// Tells a screen whether to act now, and leaves the id to act on in menu_selection. Escape
// overwrites that id with back_id and needs no release; a release keeps whatever MouseSelectUpdate
// left there. The id may be one the screen does not know, so each caller has to ignore ids it has
// no branch for.
bool QGame::MenuActs(int back_id) {
  if (EscapeWentDown()) {
    menu_selection = back_id;
    return true;
  }
  return mouse_up || touch_up;
}

// The same test under a second name, including its side effect: Escape changes menu_selection here
// too.
bool QGame::InputPressComplete(int back_id) { return MenuActs(back_id); }

void QGame::FlashMenu() {
  // The flash value it would set is read by no drawing.
}

namespace {
// Builds the screen's element once the timer has passed 0, sending the
// screen's analytics event (if it has one) first.
bool BuildStep(QGame& g, UIElementType type, int sort, const char* event = nullptr) {
  // Returns true only in the frame that creates the element. Moving menu_state to 1 makes the
  // creation and the analytics event happen once per visit, and a caller can hang its own one-time
  // work on the result, as ShareUpdate does.
  if (g.menu_timer <= 0) return false;
  if (event) g.AnalyticsEvent0(event);
  g.ui_front->CreateUIElement(QGame::SCREEN_CENTER, sort, type);
  g.menu_state = 1;
  return true;
}

// Leaves game_state alone, so code later in this frame still sees the old screen. It does not
// touch the elements either: the caller decides what to destroy, and a caller going to GS_GAMEPLAY
// also has to choose gameplay_state.
void GoTo(QGame& g, GameState s, float timer) {
  g.next_game_state = s;
  g.menu_state = 0;
  g.menu_timer = timer;
}
}  // namespace

// ============================================================================
// Main menu
// ============================================================================

void QGame::MainMenuUpdate() {
  // Steps: 0 waits and builds, 1 takes input, 2 waits before the ad, 3 waits for the ad to end and
  // starts the game. The game state stays GS_MAIN_MENU through 2 and 3; only the end of step 3
  // leaves it.
  switch (menu_state) {
    case 0:
      // This screen waits for 0.5 where the others wait for 0, which is why the ways back to it
      // start the timer at 0 and not at -0.5: both give half a second. Input is ignored until
      // then.
      if (menu_timer > 0.5f) {
        // The title stands for the pair: while it exists, the MAIN_MENU element is not created
        // either. A screen that removed the menu but kept the title would come back to a title
        // without buttons.
        if (!ui_front->TypeExists(UIElementType::GAME_TITLE)) {
          ui_front->CreateUIElement(SCREEN_CENTER, 4000, UIElementType::GAME_TITLE);
          ui_front->CreateUIElement(SCREEN_CENTER, 7000, UIElementType::MAIN_MENU);
        }
        // These resets also run when nothing was built, for example after the quit dialog is
        // cancelled. Clearing paused matters to OptionsUpdate, which uses it to choose between the
        // game and the main menu on the way out.
        paused = false;
        menu_state = 1;
        menu_timer = 0;
        game_over_filter_on = false;
        PlayMusicTrack(0, false);
        UIElement::TITLE_TAPS = 0;
        UIElement::SHOW_RESET = false;
      }
      break;
    case 1:
      if (!MenuActs(9)) break;
      switch (menu_selection) {
        case 0:  // play or continue, after an interstitial
          // Half a second passes in state 2 after the elements are destroyed, and only then is the
          // ad requested.
          menu_timer = -0.5f;
          menu_state = 2;
          ui_front->DestroyAll();
          PlayCue(SoundEffect::opensettings, 0.3f, 0);
          PlayCue(SoundEffect::playbutton, 0.6f, 0);
          break;
        case 1:  // a speed game (not offered)
          advance_didovi = advance_score = advance_diff = 0;
          // The menu timer is passed through unchanged because the start delay of the game is in
          // gameplay_timer below.
          GoTo(*this, GameState::GS_GAMEPLAY, menu_timer);
          gameplay_state = GameplayState::INIT;
          gameplay_timer = -0.5f;
          speed_mode = true;
          prev_td = 0;  // the move-timer bar starts empty
          ui_front->DestroyAll();
          AudioPlaySelect();
          break;
        case 4:  // settings (not offered)
          GoTo(*this, GameState::GS_OPTIONS, -0.5f);
          ui_front->DestroyAll();
          AudioPlaySelect();
          break;
        case 5:
          GoTo(*this, GameState::GS_LEADERBOARD, -0.5f);
          ui_front->DestroyAll();
          AudioPlaySelect();
          break;
        case 7:  // the tenth tap on the logo shows the hidden reset
          // The first tap takes the count from 0 to 1 and the ninth to 9; the tenth still passes
          // this test, makes it 10 and shows the reset. Later taps fail the test, so the cue is
          // not repeated.
          if (UIElement::TITLE_TAPS <= 9) {
            UIElement::TITLE_TAPS += 1;
            if (UIElement::TITLE_TAPS > 9) {
              UIElement::SHOW_RESET = true;
              AudioPlayCycle(true);
            }
          }
          break;
        case 8:
          // Every stored entry and the file go; the game starts over as on a
          // first launch.
          ResetProgress();
          // Hides the reset again, so reaching it once more takes another ten taps.
          UIElement::TITLE_TAPS = 0;
          UIElement::SHOW_RESET = false;
          break;
        case 9:  // Escape: the quit dialog over the menu
          // Nothing is destroyed here, so the menu stays visible under the dialog. The flag on the
          // next line sends a cancel back to this menu instead of into a game.
          GoTo(*this, GameState::GS_LEAVE_GAME, 0);
          leave_game_return_to_game = false;
          AudioPlayBack();
          break;
        default: break;
      }
      break;
    case 2:
      if (menu_timer > 0) {
        ShowAd(false);
        // Left in the same frame, so ShowAd is called once per start and not in each frame of the
        // wait.
        menu_state = 3;
        menu_timer = -0.5f;
      }
      break;
    case 3:
      AdWaitUpdate();
      // Both must hold: the ad has finished, and half a second has passed since it was requested.
      // An ad that completes at once therefore still leaves that pause.
      if (watching_complete && menu_timer > 0) {
        // Zero means a start from nothing; it clears values that ScoreAdvanceUpdate may have set
        // for an earlier game.
        advance_didovi = advance_score = advance_diff = 0;
        gameplay_state = GameplayState::INIT;
        gameplay_timer = -0.5f;
        speed_mode = false;
        next_game_state = GameState::GS_GAMEPLAY;
        menu_state = 0;
      }
      break;
    default: break;
  }
}

// ============================================================================
// Quit dialog and the enjoy-the-game prompt
// ============================================================================

void QGame::LeaveGameUpdate() {
  switch (menu_state) {
    case 0: BuildStep(*this, UIElementType::LEAVE_MENU, 8000); break;
    case 1:
      if (!MenuActs(9)) break;
      // Only 0 (quit) and 9 (stay) do anything; a release with another id leaves the dialog open.
      if (menu_selection == 0) {
        menu_state = 2;
        // One second between the save, requested in this frame, and the call to Quit in state 2.
        menu_timer = -1;
        ui_front->DestroyAll();
        AudioPlaySelect();
        SaveToDevice(false);
      } else if (menu_selection == 9) {
        // Only the dialog goes, so what lies under it, menu or game, is still there after a
        // cancel.
        ui_front->DestroyType(UIElementType::LEAVE_MENU);
        AudioPlayBack();
        menu_timer = 0;
        // A return to the game takes one more step, so gameplay_state changes after the frame that
        // handled the cancel.
        if (leave_game_return_to_game) menu_state = 3;
        else GoTo(*this, GameState::GS_MAIN_MENU, 0);
        // The main menu is still shown, so its build step creates nothing.
      }
      break;
    case 2:
      ui_bg = true;
      if (menu_timer > 0) engine::Engine::Quit();
      break;
    case 3:
      if (menu_timer > 0.01f) {
        GoTo(*this, GameState::GS_GAMEPLAY, -0.5f);
        // GAMEPLAY resumes the game in progress; the places that start a new game set INIT
        // instead.
        gameplay_state = GameplayState::GAMEPLAY;
      }
      break;
    default: break;
  }
}

// Meant to be called repeatedly: it gives up for this frame while a press is counted, on Escape,
// in a release frame or while the grid is not READY. Otherwise the press that finished a move
// could also answer the prompt.
void QGame::ShowEnjoyTheGame() {
  if (touch_frames > 0 || mouse_frames > 0) return;
  if (EscapeWentDown()) {
    menu_selection = -1;
    return;
  }
  if (touch_up || mouse_up || grid->state != GridState::READY) return;
  if (!showed_enjoy_game_this_time) {
    showed_enjoy_game_this_time = true;
    GoTo(*this, GameState::GS_ENJOY, -0.1f);
    paused = true;
    ui_front->DestroyAll();
  } else {
    // Already shown once, so the count is only raised to at least 5: a count of 2 becomes 5, a
    // count of 12 stays.
    enjoy_the_game_popup_count = std::max(enjoy_the_game_popup_count, 5);
  }
}

// Both answers end in state 2 and resume the game there; they differ in the wait and in the popup
// count they leave behind.
void QGame::EnjoyUpdate() {
  switch (menu_state) {
    case 0: BuildStep(*this, UIElementType::ENJOY_MENU, 4500); break;
    case 1:
      if (!MenuActs(9)) break;
      if (menu_selection == 9) {
        // Dismissing returns in about the next frame and draws a new count from 20 to 30.
        menu_state = 2;
        menu_timer = 0;
        ui_front->DestroyType(UIElementType::ENJOY_MENU);
        AudioPlayBack();
        enjoy_the_game_popup_count = engine::Random::Range(20, 30);
      } else if (menu_selection == 0) {
        menu_state = 2;
        // After the review request the game waits a full second before it resumes.
        menu_timer = -1;
        engine::log::Info("Showing the native review popup");
        StoreReview::RequestReview();
        ui_front->DestroyAll();
        AudioPlaySelect();
        enjoy_the_game_popup_count = -1;
      }
      break;
    case 2:
      if (menu_timer > 0.01f) {
        GoTo(*this, GameState::GS_GAMEPLAY, -0.5f);
        gameplay_state = GameplayState::GAMEPLAY;
        // Saved here rather than at the answer, after both branches have set their new count.
        SaveToDevice(false);
      }
      break;
    default: break;
  }
}

// ============================================================================
// Settings
// ============================================================================

void QGame::OptionsUpdate() {
  switch (menu_state) {
    case 0: BuildStep(*this, UIElementType::OPTIONS_MENU, 4500, "Options_Menu_Shown"); break;
    case 1: {
      if (!MenuActs(9)) break;
      const int id = menu_selection;
      if (id == 0) {
        if (option_volume_sfx > 0) {
          option_volume_sfx = 0;
          AudioPlayCycle(false);  // heard before the sound goes off
          ResetSound();
        } else {
          // The order is reversed when switching on: the volume is set and ResetSound has run
          // before the cue, so the cue is heard. Any volume above 0 counts as on, but only 0 and 4
          // are set here.
          option_volume_sfx = 4;
          ResetSound();
          AudioPlayCycle(true);
        }
      } else if (id == 1) {  // music (not offered)
        option_volume_music = option_volume_music <= 0 ? 3 : 0;
        ResetSound();
        AudioPlayCycle(option_volume_music > 0);
      } else if (id == 2 || id == 3) {
        AudioPlaySelect();
        ui_front->DestroyAll();
        // The variants ending in 2 show the same screens but lead back to the settings;
        // GS_LEADERBOARD returns to the main menu and GS_SHARE to the game over step.
        GoTo(*this, id == 2 ? GameState::GS_SHARE2 : GameState::GS_LEADERBOARD2, -0.5f);
      } else if (id == 6 || id == 7 || id == 8) {  // main menu, credits, colour editor (not offered)
        if (id == 8) {
          // Palette 6 is the editor's; leaving the editor with id 50 activates it in the same way.
          cp_active = 6;
          SetCPValues(6);
          UpdateColors();
          randomize_colors = false;
        }
        GoTo(*this,
             id == 6 ? GameState::GS_MAIN_MENU : (id == 7 ? GameState::GS_MORE_INFO : GameState::GS_CUSTOM),
             id == 6 ? 0.0f : -0.5f);
        ui_front->DestroyAll();
        AudioPlaySelect();
      } else if (id >= 10 && id <= 19) {  // palettes (not offered)
        // The old palette must be kept before cp_active is overwritten. The id carries the number:
        // 13 selects palette 3.
        cp_prev = cp_active;
        cp_anim = 1;
        cp_active = id - 10;
        AudioPlayCycle(true);
        randomize_colors = false;
      } else if (id >= 20) {  // music tracks (not offered)
        mt_active = id - 20;
        // With a paused game behind the settings the new track starts at once; from the main menu
        // only the choice is stored. Id 22 selects track 2.
        if (paused) {
          music_track_playing = id - 20;
          PlayGameplayMusicTrack();
        }
        AudioPlayCycle(true);
        randomize_tracks = false;
      } else if (id == 9) {
        menu_state = 2;
        menu_timer = 0;
        AudioPlayBack();
      }
      break;
    }
    case 2:
      // paused tells where the settings were opened from. With a game waiting, this step holds
      // until the timer passes 0.01 and then resumes it; otherwise it goes straight to the main
      // menu.
      if (paused) {
        if (menu_timer > 0.01f) {
          GoTo(*this, GameState::GS_GAMEPLAY, -0.5f);
          gameplay_state = GameplayState::GAMEPLAY;
          ui_front->DestroyAll();
          SaveToDevice(false);
        }
      } else {
        ui_front->DestroyAllButType(UIElementType::GAME_TITLE);
        GoTo(*this, GameState::GS_MAIN_MENU, 0);
        SaveToDevice(true);
      }
      break;
    default: break;
  }
}

// ============================================================================
// High scores and save replay
// ============================================================================

void QGame::LeaderboardUpdate() {
  switch (menu_state) {
    case 0: BuildStep(*this, UIElementType::HIGH_SCORE_MENU, 4000, "High_Score_View"); break;
    case 1:
      if (!MenuActs(9)) break;
      // The press is only acknowledged with a sound; the screen stays as it is.
      if (menu_selection == 1) {
        AudioPlaySelect();
      } else if (menu_selection == 9) {
        ui_front->DestroyAll();
        AudioPlayBack();
        if (game_state == GameState::GS_LEADERBOARD) GoTo(*this, GameState::GS_MAIN_MENU, 0);
        else GoTo(*this, GameState::GS_OPTIONS, -0.5f);
      }
      break;
    default: break;
  }
}

void QGame::ShareUpdate() {
  switch (menu_state) {
    case 0:
      // The progress is cleared in the frame that builds the screen, so ReplayProgress does not
      // report the value of an earlier export.
      if (BuildStep(*this, UIElementType::SHARE_MENU, 4000, "Share_Start")) ReplayClearProgress();
      break;
    case 1:
      if (!MenuActs(9)) break;
      if (menu_selection == 1) {
        AnalyticsEvent0("Share_Export_GIF");
        CreatePopup("EXPORTING GIF", "PLEASE WAIT", 3, 325, true);
        ReplayExport();
        AudioPlaySelect();
        // The screen stays in state 1 during the export, so its other buttons and Escape still
        // work.
        gif_export_started = true;
      } else if (menu_selection == 2) {
        ShareReplayText();
      } else if (menu_selection == 3) {
        ShareReplayFile();
      } else if (menu_selection == 9) {
        menu_state = 2;
        menu_timer = 0;
        AudioPlayBack();
      }
      break;
    case 2:
      // Opened from a finished game, it returns there at once with gameplay_state GAMEOVER;
      // GS_SHARE2 waits past 0.01 and goes back to the settings.
      if (game_state == GameState::GS_SHARE) {
        ui_front->DestroyAll();
        GoTo(*this, GameState::GS_GAMEPLAY, 0);
        gameplay_state = GameplayState::GAMEOVER;
      } else if (menu_timer > 0.01f) {
        GoTo(*this, GameState::GS_OPTIONS, -0.5f);
        ui_front->DestroyAll();
      }
      break;
    default: break;
  }
}

// ============================================================================
// Screens nothing opens: credits, starting difficulty, colour editor
// ============================================================================

void QGame::MoreInfoUpdate() {
  switch (menu_state) {
    case 0: BuildStep(*this, UIElementType::MORE_INFO_MENU, 4000); break;
    case 1:
      if (!MenuActs(9)) break;
      if (menu_selection == 0) {  // replay the tutorial
        GoTo(*this, GameState::GS_GAMEPLAY, menu_timer);
        gameplay_state = GameplayState::INIT;
        gameplay_timer = -0.5f;
        speed_mode = false;
        // The saved grid is marked invalid, the tutorial flags are cleared and the board is
        // emptied together, so the tutorial does not begin on top of a game in progress.
        grid_save_main.is_valid = false;
        tutorial_state = TutorialState::START;
        for (bool& t : tut_shown) t = false;
        paused = false;
        grid->DestroyAllDidovi();
        ui_front->DestroyAll();
        AudioPlaySelect();
      } else if (menu_selection == 1) {
        RateTheGame();
        AudioPlaySelect();
      } else if (menu_selection == 2) {
        OpenDeveloperList();
        AudioPlaySelect();
      } else if (menu_selection == 3) {
        OpenNewsletter();
        if (!opened_newsletter) {
          opened_newsletter = true;
          CreatePopup("HERE'S 50 GEMS FOR CHECKING IT OUT!", "QUORVANE NEWSLETTER", 3, POPUP_OFFSET, true);
        }
        AudioPlaySelect();
      } else if (menu_selection == 4) {
        low_power_mode = !low_power_mode;
        // The menu waits are unaffected by the rate, since menu_timer adds up frame time and does
        // not count frames.
        engine::Time::targetFrameRate = low_power_mode ? 30 : 60;
        AudioPlayCycle(true);
      } else if (menu_selection == 9) {
        GoTo(*this, GameState::GS_OPTIONS, -0.5f);
        ui_front->DestroyAllButType(UIElementType::GAME_TITLE);
        AudioPlaySelect();
      }
      break;
    default: break;
  }
}

void QGame::ScoreAdvanceUpdate() {
  switch (menu_state) {
    case 0: BuildStep(*this, UIElementType::SCORE_ADVANCE_MENU, 4000); break;
    case 1: {
      if (!MenuActs(9)) break;
      const int id = menu_selection;
      // The id doubles as the index into the three start tables, which must have at least six
      // entries each; the range test keeps other ids, 9 among them, out of them.
      if (id >= 0 && id <= 5) {
        advance_didovi = advance_start_didovi[id];
        advance_score = advance_start_score[id];
        advance_diff = advance_start_difficulty[id];
        GoTo(*this, GameState::GS_GAMEPLAY, menu_timer);
        gameplay_state = GameplayState::INIT;
        gameplay_timer = -0.5f;
        game_over_filter_on = false;
        ui_front->DestroyAll();
        AudioPlaySelect();
      } else if (id == 9) {
        GoTo(*this, GameState::GS_MAIN_MENU, 0);
        ui_front->DestroyAllButType(UIElementType::GAME_TITLE);
        AudioPlaySelect();
      }
      break;
    }
    default: break;
  }
}

void QGame::CustomUpdate() {
  switch (menu_state) {
    case 0: BuildStep(*this, UIElementType::CUSTOM_MENU, 4000); break;
    case 1: {
      if (!MenuActs(-1)) break;  // Escape does nothing here
      const int id = menu_selection;
      // Six values with four steps each: id 14 is group 3 (HUE_B) and step 2, so -0.01. The lower
      // bound also stops the -1 that Escape leaves, which would index before the array.
      if (id >= 0 && id < 24) {
        static constexpr float kSteps[4] = {0.1f, 0.01f, -0.01f, -0.1f};
        float* values[6] = {&HUE_A, &SAT_A, &BRI_A, &HUE_B, &SAT_B, &BRI_B};
        const int group = id / 4;
        float& v = *values[group];
        const float step = kSteps[id % 4];
        // fmodf keeps the sign, so a negative step is added as 1 + step: 0.05 with -0.1 becomes
        // 0.05 + 0.9 = 0.95 instead of -0.05. Upwards, 0.95 + 0.1 wraps to 0.05. The other values
        // stop at 0 and 1.
        if (group == 0 || group == 3) v = fmodf(v + (step < 0 ? 1 + step : step), 1.0f);  // hues wrap
        else v = std::clamp(v + step, 0.0f, 1.0f);
      } else if (id == 50) {
        cp_active = 6;
        SetCPValues(6);
        UpdateColors();
        GoTo(*this, GameState::GS_OPTIONS, -0.5f);
        ui_front->DestroyAllButType(UIElementType::GAME_TITLE);
        AudioPlaySelect();
      }
      break;
    }
    default: break;
  }
}

// ============================================================================
// Replay recorder
// ============================================================================

bool QGame::ReplayCanShare() { return game_manager != nullptr && game_manager->CanShareGIF(); }
// Without a game_manager the request does nothing, and the queries beside it answer 0 or false, so
// the share screen can run without a recorder.
void QGame::ReplayExport() {
  if (game_manager) game_manager->ExportRecording();
}
void QGame::ReplayClearProgress() {
  if (game_manager) game_manager->gif_progress = 0;
}
int QGame::ReplayProgress() { return game_manager ? game_manager->gif_progress : 0; }
bool QGame::ReplayExportComplete() { return game_manager != nullptr && game_manager->gif_export_complete; }

}  // namespace didovi
