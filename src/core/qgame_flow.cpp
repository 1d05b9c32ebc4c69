// qgame_flow.cpp - one game from its set-up to its end.
//
// GameplayUpdate is the update of the gameplay screen. Its phase machine
// (`gameplay_state`) runs:
//
//   INIT                   set up a new game, or resume the stored one
//   GAMEPLAY               drag, release and drop; the board steps; the HUD acts
//   UNDO_ANIM, UNDO_WAIT   the board vanishes from the floor up, the undo point
//                          comes back, a second passes
//   GAMEOVER_INIT          one frame: the score is judged, the stored game dropped
//   GAMEOVER_ANIM          a second of the board glowing and breaking up
//   GAMEOVER               the game-over menu: continue, play again, back
//   GAMEOVER_POWERUP_WAIT  after a continue: 1.5 s, then the L pieces shatter
//                          and the board falls again
//
// A drag acts only while the board is READY: the press (the touch's second
// frame) takes the block under the finger, every later frame steps it at most
// one column toward the finger. The release drops everything, or during the
// tutorial slides a wrongly placed block back to where it came from.
//
// The HUD reports its buttons through `menu_selection`; they act on a release
// frame (or Escape, which is the back button). Hints, undos and the continue
// are paid by rewarded videos once the counters run out: the request clears
// `watching_complete` and `watching_skipped`, the ad's callback sets one, and
// the waiting step checks them every frame; an answer that does not come
// within the ad manager's time limit counts as a skipped video.
//
// A game's score enters the high scores and the achievements once, when the
// game is over for good: at a game over without a continue left, when the
// continue is declined, or when the app quits at the game-over menu. A pause
// there keeps the continue; the save it makes stores the open score, which
// the next launch enters if the app is killed before the player decides.
//
// The continue restores the undo point, counts itself and stores that board
// as the game at once.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/qgame.h"
#include "engine/log.h"

namespace didovi {

namespace {
constexpr float kBanner = QGame::POPUP_OFFSET;  // vertical offset of the banners
}

GridSave& QGame::CurrentGameSave() { return speed_mode ? grid_save_speed : grid_save_main; }

// ---------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------

void QGame::GameplayUpdate() {
  MouseSelectUpdate();
  gameplay_timer += FRAMETIME_ACTUAL;

  switch (gameplay_state) {
    case GameplayState::INIT:
      if (gameplay_timer > 0) GameplaySetUp();
      break;
    case GameplayState::GAMEPLAY:
      GameplayPlayStep();
      break;
    case GameplayState::AD_PLAYING:
      break;
    case GameplayState::GAMEOVER_INIT:
      GameOverInit();
      break;
    case GameplayState::GAMEOVER_ANIM:
      grid->UpdateGrid();
      grid->GameOverAnim(gameplay_timer * 2);
      if (gameplay_timer > 1) {
        gameplay_state = GameplayState::GAMEOVER;
        menu_state = 0;
        menu_timer = 0;
      }
      break;
    case GameplayState::GAMEOVER:
      grid->UpdateGrid();
      GameOverUpdate();
      break;
    case GameplayState::UNDO_ANIM:
      grid->UndoAnim(-gameplay_timer);
      if (gameplay_timer > 0) {
        UndoLastMove();
        gameplay_timer = -1;
        gameplay_state = GameplayState::UNDO_WAIT;
      }
      break;
    case GameplayState::UNDO_WAIT:
      grid->UpdateGrid();
      if (gameplay_timer > 0) {
        gameplay_timer = 0;
        gameplay_state = GameplayState::GAMEPLAY;
      }
      break;
    case GameplayState::GAMEOVER_POWERUP_WAIT:
      grid->UpdateGrid();
      if (gameplay_timer > 0) {
        grid->ShatterLDidovi();
        grid->state = GridState::FALLING;
        gameplay_timer = 0;
        gameplay_state = GameplayState::GAMEPLAY;
        if (!ui_front->TypeExists(UIElementType::HUD))
          ui_front->CreateUIElement(engine::Vec2(0, 0), 4000, UIElementType::HUD);
        CreatePopup("CONTINUING...", "", 3, kBanner, true);
      }
      break;
  }

  ui_front->Update();
  pm_front->UpdateSparkle();
  pm_back->UpdateSparkle();
  pm_add->UpdateSparkle();
  camera->CalculateShakes();
  camera->UpdateCamera();
  BackgroundUpdate();
}

// ---------------------------------------------------------------------------
// INIT: a new game or the stored one
// ---------------------------------------------------------------------------

void QGame::GameplaySetUp() {
  easy_mode = false;
  start_new_session = true;
  AnalyticsEvent0("Game_All");
  no_particles_effects = true;

  if (speed_mode) {
    const bool valid = grid_save_speed.is_valid;
    LoadGridSaveData(grid_save_speed, false);
    if (valid) {
      start_new_session = false;
      grid->state = GridState::READY;
      if (move_timer < 5) move_timer += 0.5f;
    }
  } else {
    const bool valid = grid_save_main.is_valid;
    LoadGridSaveData(grid_save_main, false);
    if (valid) {
      AnalyticsEventGameState("Game_Continue");
      start_new_session = false;
      grid->state = GridState::READY;
      PlayCue(SoundEffect::_startgame, 0.6f, 0.1f);
      engine::log::Info("Loaded gridsavedata");
    } else {
      PlayCue(SoundEffect::_startgame, 0.8f, 0.1f);
    }
    best_score_normal = high_scores[0].score;
  }

  if (start_new_session) {
    cp_active = 0;
    SetCPValues(0);
    UpdateColors();
    engine::log::Info("Started new game");
    difficulty = 0;
    // A colour-line step that starts over counts its spawns from zero.
    if (tutorial_state == TutorialState::COLOR_LINE) grid->color_line_attempts = 0;
    grid->InitGrid();
    grid->AddInitialDidovi();
    game_score = advance_score;
    grid->total_didovi_destroyed = advance_didovi;
    difficulty = advance_diff;
    grid->CalculateSubDifficulty(false);
    if (tutorial_state == TutorialState::START)
      AnalyticsEvent0("Tutorial_Start");
    else
      AnalyticsEvent2("Game_New", "Sessions", game_sessions, "Starts", game_starts);
    move_timer = 7.5f;
    game_over_powerup_used = 0;
    game_starts = CountUp(game_starts);
  }
  game_over_score_entered = false;

  UpdateMusicTrack(true);

  display_level = grid->total_didovi_destroyed / SV_DIDOVI_PER_LEVEL + 1;
  next_display_level = display_level * SV_DIDOVI_PER_LEVEL;
  display_level = std::min(display_level, SV_LEVEL_CAP);
  score_multiplier =
      std::clamp((display_level + SV_LEVEL_INCREASE_OFFSET) / SV_LEVELS_PER_INCREASE + 1, 1, SV_LEVEL_CAP);

  grid->UpdateMoveStates();
  grid->UpdateDropAndDanger();
  danger_fade = 0;
  no_particles_effects = false;
  start_new_session = false;
  score_flash = 0;
  engine::log::Info("Game beginning -- Difficulty: " + std::to_string(difficulty) +
                    " Sub Difficulty: " + std::to_string(sub_difficulty));

  if (!ui_front->TypeExists(UIElementType::HUD))
    ui_front->CreateUIElement(engine::Vec2(0, 0), 4000, UIElementType::HUD);

  music_track_playing = mt_active;
  PlayGameplayMusicTrack();

  gameplay_state = GameplayState::GAMEPLAY;
  grid_save_undo.is_valid = false;
  undo_used = true;  // the first spawn takes no undo point
}

// ---------------------------------------------------------------------------
// GAMEPLAY: input, the board, the HUD
// ---------------------------------------------------------------------------

void QGame::GameplayPlayStep() {
  if (!paused) {
    const bool pressing = mouse_frames > 0 || touch_frames >= 1;
    if (pressing && menu_selection < 0 && !return_active) {
      GameplayDrag();
    } else if (EscapeWentDown()) {
      menu_selection = -1;
      GameplayRelease();
    } else if (mouse_up || touch_up) {
      GameplayRelease();
    } else if (tutorial_state <= TutorialState::COLOR_LINE) {
      // The tutorial drops a block left on its target and brings back one that is not.
      if (MoveableBlockInRightSpot() && !return_active)
        DropDidovi();
      else if (tutorial_state < TutorialState::COLOR_LINE)
        ReturnDidovi();
      else
        ReturnBlockHack();
    }

    if (speed_mode && grid->state == GridState::READY) {
      move_timer -= FRAMETIME_ACTUAL;
      move_timer_warning = std::min(move_timer_warning, static_cast<int>(move_timer));
      if (move_timer < 0) {
        DropDidovi();
        camera->PlayShake(CameraShakeType::STANDARD_DROP, 1.5f);
      }
    }

    if (autoupdate_grid) grid->UpdateGrid();
    if (danger_of_dying) grid->AddDangerFlashing();

    if (tutorial_state == TutorialState::START && tutorial_start_timer < 30) {
      const float before = tutorial_start_timer;
      tutorial_start_timer += FRAMETIME_ACTUAL;
      if (before < 5 && tutorial_start_timer >= 5) AnalyticsEvent0("Tutorial_Start_Seconds_5");
      if (before < 15 && tutorial_start_timer >= 15) AnalyticsEvent0("Tutorial_Start_Seconds_15");
      if (before < 30 && tutorial_start_timer >= 30) AnalyticsEvent0("Tutorial_Start_Seconds_30");
    }

    drop_button_fade = drop_button_fade * 0.9f + (show_drop_button ? 0.1f : 0.0f);
  }

  if (tutorial_state == TutorialState::CLEAR1 || tutorial_state == TutorialState::CLEAR2)
    skip_tut_fade = std::min(1.0f, skip_tut_fade + 2 * FRAMETIME_ACTUAL);
  else
    skip_tut_fade = std::max(0.0f, skip_tut_fade - 2 * FRAMETIME_ACTUAL);
  GridWaveEffect();
  HUDUpdate();
}

void QGame::GameplayDrag() {
  if (grid->state != GridState::READY) return;
  if (tutorial_state >= TutorialState::DONE) ui_front->DestroyType(UIElementType::TUTORIAL_POPUP);
  if (mouse_frames == 1 || touch_frames == 2) {
    UpdateGridMousePos(true);
    total_movex = 0;
    UpdateGridHighlight();
  } else {
    UpdateGridMousePos(false);
  }
  if (mouse_diff_posx != 0) {
    const int dir = mouse_diff_posx > 0 ? 1 : -1;
    mouse_diff_posx = 0;
    mouse_first_posx += static_cast<float>(dir);
    if (grid->MoveHighlighted(dir)) {
      total_movex += dir;
      PlayCue(SoundEffect::moveblock2, 0.3f, static_cast<float>(std::abs(total_movex)) * 0.01f - 0.01f);
    }
  }
}

void QGame::GameplayRelease() {
  mouse_highlighting = false;
  if (total_movex == 0) {
    grid->ClearHighlight(false);
    if (tutorial_state == TutorialState::START) {
      failed_moves_count += 1;
      AnalyticsEvent1("Tutorial_StartFail_NoMove", "FailedMoves", failed_moves_count);
    }
  } else if (tutorial_state > TutorialState::COLOR_LINE || MoveableBlockInRightSpot()) {
    DropDidovi();
  } else {
    if (tutorial_state < TutorialState::COLOR_LINE)
      ReturnDidovi();
    else
      ReturnBlockHack();
    if (tutorial_state == TutorialState::START) {
      wrong_moves_count += 1;
      AnalyticsEvent1("Tutorial_StartFail_WrongSpot", "WrongMoves", wrong_moves_count);
    }
  }
}

void QGame::DropDidovi() {
  const int r = grid->GetHighlightedBlockRow();
  HINT_COL = -1;
  if (r > 12) {
    move_count_no_lower += 1;
    if (move_count_no_lower > 4 &&
        CreateTutPopupMaybe("REMINDER", "YOU CAN MOVE ANY BLOCK ON ANY ROW", "NOT JUST THOSE ON THE TOP ROW", 6))
      move_count_no_lower -= 3;
  } else {
    move_count_no_lower = 0;
  }
  grid->MaybeShatter();
  grid->ClearHighlight(true);
  grid->state = GridState::FALLING;
  grid->state_timer = 0;
  grid->fall_amt = 1;
  wfx_cycle = 0;
  danger_of_dying = false;
  // The move is spent: a release during the fall has nothing left to drop.
  total_movex = 0;
  PlayCue(SoundEffect::_moveblock, 0.1f, 0);
  PlayCue(SoundEffect::releaseblock, 0.1f, 0);
  PlayCue(SoundEffect::settingstoggle, 0.3f, 0);
  if (speed_mode) {
    move_timer_warning = 10;
    move_timer = std::clamp(move_timer * 0.5f + 5, 5.0f, 10.0f);
  }
  StartReplayRecording();
}

// ---------------------------------------------------------------------------
// Tutorial placement
// ---------------------------------------------------------------------------

bool QGame::MoveableBlockInRightSpot() const {
  if (HINT_COL < 0) return false;
  if (!Grid::OnBoard(HINT_COL, HINT_ROW)) return false;
  return grid->didovi[HINT_COL][HINT_ROW].alive;
}

void QGame::ReturnDidovi() {
  if (returning_frames >= 2) {
    returning_frames -= 1;
    return;
  }
  if (HINT_ROW < 0 || HINT_ROW >= Grid::ROWS) return;
  int a = -1;
  for (int c = 0; c < Grid::COLS; c++) {
    const Block& b = grid->didovi[c][HINT_ROW];
    if (b.alive && b.can_move) a = c;
  }
  if (a < 0) return;
  bool moved = false;
  if (return_column < a) {
    moved = grid->MoveHighlighted(-1);
    if (moved) total_movex -= 1;
  } else if (return_column > a) {
    moved = grid->MoveHighlighted(1);
    if (moved) total_movex += 1;
  }
  returning_frames = 2;
  EndSlideBack(moved);
}

void QGame::EndSlideBack(bool moved) {
  // The slide-back is over: the block is let go, so the next touch takes
  // only what it lands on.
  if (return_active && !moved) grid->ClearHighlight(false);
  return_active = moved;
}

void QGame::ReturnBlockHack() {
  // Once (3, 0) is empty nothing slides, and the slide-back is over too: a
  // block that left that cell is let go instead of staying held for good.
  bool moved = false;
  if (grid->didovi[3][0].alive) {
    if (return_column < 3) {
      moved = grid->MoveHighlighted(-1);
      if (moved) total_movex -= 1;
    } else if (return_column > 3) {
      moved = grid->MoveHighlighted(1);
      if (moved) total_movex += 1;
    }
  }
  EndSlideBack(moved);
  if (grid->state == GridState::READY && HINT_COL >= 0) grid->didovi[4][0].hint_block = true;
}

// ---------------------------------------------------------------------------
// The HUD
// ---------------------------------------------------------------------------

void QGame::HUDUpdate() {
  menu_timer += FRAMETIME_ACTUAL;
  switch (menu_state) {
    case 0:
      if (menu_timer > 0) {
        if (!ui_front->TypeExists(UIElementType::HUD))
          ui_front->CreateUIElement(engine::Vec2(0, 0), 4000, UIElementType::HUD);
        paused = false;
        menu_state = 1;
      }
      break;
    case 1: {
      if (EscapeWentDown()) {
        menu_selection = 9;
      } else if (!(mouse_up || touch_up)) {
        break;
      }
      if (menu_selection >= 0) HUDAction(menu_selection);
      break;
    }
    case 7:
    case 8:
      AdWaitUpdate();
      if (watching_complete) {
        if (menu_state == 7)
          undo_counter = SV_UNDOS_PER_AD;
        else
          hint_counter = SV_HINTS_PER_AD;
        menu_state = 1;
        menu_timer = 0;
      } else if (watching_skipped) {
        menu_state = 1;
        menu_timer = 0;
      }
      break;
    default:
      break;
  }
}

void QGame::HUDAction(int item) {
  switch (item) {
    case 0:  // pause
      AnalyticsEventStandard("Game_Paused");
      next_game_state = GameState::GS_OPTIONS;
      menu_state = 0;
      menu_timer = 0;
      paused = true;
      ui_front->DestroyAll();
      AudioPlaySelect();
      break;
    case 1:
      next_game_state = GameState::GS_SHARE;
      tut_shown[static_cast<int>(TutType::REPLAY)] = true;
      paused = true;
      ui_front->DestroyAll();
      AudioPlaySelect();
      break;
    case 2:
      AudioPlaySelect();
      break;
    case 3:  // drop
      if (grid->state == GridState::READY) {
        DropDidovi();
        used_drop_button = true;
        AudioPlayCycle(true);
        AnalyticsEventStandard("Drop_Used");
      }
      break;
    case 4:  // hint
      if (hint_counter > 0) {
        if (HINT_COL < 0) {
          if (tutorial_state == TutorialState::COLOR_LINE) {
            grid->didovi[4][0].can_move = true;
            AnalyticsEvent0("Tutorial_StepComplete_3");
          } else {
            AnalyticsEventStandard("Hint_Used");
          }
          HighlightHintBlock();
        }
        AudioPlayCycle(true);
      } else if (AreVideoAdsReady()) {
        AnalyticsEvent0("Video_Hint");
        ShowAd(true);
        menu_state = 8;
        AudioPlayCycle(true);
      } else {
        CreatePopup("NO CONNECTION FOUND", "", 3, kBanner, true);
        AudioPlayBack();
      }
      break;
    case 5:  // undo
      if (undo_counter > 0) {
        // Only a board at rest goes back: during a fall the undo point is the
        // move before the one still being scored.
        if (grid->state == GridState::READY && grid_save_undo.is_valid) {
          AnalyticsEventStandard("Undo_Used");
          DoUndo();
          AudioPlayCycle(true);
        }
      } else if (AreVideoAdsReady()) {
        AnalyticsEvent0("Video_Undo");
        ShowAd(true);
        menu_state = 7;
        AudioPlayCycle(true);
      } else {
        CreatePopup("NO CONNECTION FOUND", "", 3, kBanner, true);
        AudioPlayBack();
      }
      break;
    case 6:  // skip tutorial
      if (grid->state == GridState::READY) {
        AnalyticsEvent0("Skip_Tutorial");
        tutorial_state = TutorialState::DONE;
        HINT_COL = -1;
        ORIG_COL = -1;
        // The board goes on as the real game: that is the game stored now,
        // and undo never goes back into the tutorial.
        SaveGridSaveData(CurrentGameSave());
        grid_save_undo.is_valid = false;
        undo_used = true;
        AudioPlaySelect();
      }
      break;
    case 9:  // back
      if (tutorial_state < TutorialState::DONE) {
        next_game_state = GameState::GS_LEAVE_GAME;
        menu_state = 0;
        leave_game_return_to_game = true;
        menu_timer = 0;
      } else {
        next_game_state = GameState::GS_MAIN_MENU;
        menu_state = 0;
        menu_timer = 0;
        paused = true;
        ui_front->DestroyAll();
        AudioPlayBack();
      }
      break;
    case 13:  // ends the game at once
      engine::log::Info("GAME OVER!");
      AnalyticsEventGameState("Game_Over");
      ui_front->DestroyAll();
      gameplay_state = GameplayState::GAMEOVER;
      menu_timer = 0;
      menu_state = 0;
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Hint and undo
// ---------------------------------------------------------------------------

void QGame::HighlightHintBlock() {
  Grid::ALLOW_EFFECTS = false;
  if (grid->FindHintBlock(true)) {
    hint_counter -= 1;
    CreatePopup("THIS BLOCK CAN HELP YOU OUT", "", 3, kBanner, true);
    PlayCue(SoundEffect::additionalpopup, 0.7f, 0);
  } else {
    CreatePopup("NO CLEARING MOVES FOUND", "", 3, kBanner, true);
  }
  Grid::ALLOW_EFFECTS = true;
}

void QGame::DoUndo() {
  gameplay_state = GameplayState::UNDO_ANIM;
  gameplay_timer = -1;
  PlayCue(SoundEffect::_openhighscores, 0.7f, -0.2f);
}

void QGame::UndoLastMove() {
  Grid::ALLOW_EFFECTS = false;
  undo_used = true;
  undo_counter -= 1;
  LoadGridSaveData(grid_save_undo, true);
  grid_save_undo.is_valid = false;
  SaveGridSaveData(CurrentGameSave());
  Grid::ALLOW_EFFECTS = true;
}

// ---------------------------------------------------------------------------
// Game over
// ---------------------------------------------------------------------------

void QGame::GameOverInit() {
  AnalyticsEventGameState("Game_Over_All");
  game_over_filter_on = true;
  ui_front->DestroyAll();
  gameplay_state = GameplayState::GAMEOVER_ANIM;
  gameplay_timer = 0;
  grid->game_over_destroy_row = 15;

  new_best_score = game_score > best_score_normal;
  best_score_normal = std::max(best_score_normal, game_score);
  achievements.AchieveMax(AchieveType::BIG_SCORE, game_score);

  if (!ContinueLeft()) {
    EnterFinalScore();
    AnalyticsEvent1("Game_Over_Final", "Powerups_Used", game_over_powerup_used);
  } else {
    AnalyticsEvent1("Game_Over_Maybe", "Powerups_Used", game_over_powerup_used);
  }
  CurrentGameSave().is_valid = false;
  PlayCue(SoundEffect::gameover, 1, 0);
}

bool QGame::ContinueLeft() const { return game_over_powerup_used < SV_GAME_OVER_SAVES; }

bool QGame::ContinueOffered() const {
  return ContinueLeft() && game_over_timer >= 0 && !game_over_score_entered;
}

void QGame::EnterFinalScore() {
  if (game_over_score_entered) return;
  game_over_score_entered = true;
  EnterScore(game_score);
}

void QGame::EnterScore(int score) {
  AddNewScore(score, 0);
  achievements.AchieveAddValue(AchieveType::TOTAL_SCORE, score);
  achievements.AchieveAdd(AchieveType::GAMES_PLAYED);
}

int QGame::PendingScore() const {
  const bool over = gameplay_state == GameplayState::GAMEOVER_INIT || gameplay_state == GameplayState::GAMEOVER_ANIM ||
                    gameplay_state == GameplayState::GAMEOVER;
  return over && !game_over_score_entered ? game_score : 0;
}

void QGame::EnterScoreBeforeLeaving() {
  if (game_state != GameState::GS_GAMEPLAY) return;
  const bool at_game_over = gameplay_state == GameplayState::GAMEOVER_INIT ||
                            gameplay_state == GameplayState::GAMEOVER_ANIM ||
                            (gameplay_state == GameplayState::GAMEOVER && menu_state != 2);
  if (!at_game_over || game_over_score_entered) return;
  // The score counts now; the continue is withdrawn so it cannot count twice.
  EnterFinalScore();
}

void QGame::GameOverUpdate() {
  menu_timer += FRAMETIME_ACTUAL;
  move_timer *= 0.9f;
  switch (menu_state) {
    case 0:
      if (menu_timer > 1) {
        StopReplayRecording(0.75f);
        ui_front->DestroyType(UIElementType::GAME_OVER_POPUP);
        ui_front->CreateUIElement(engine::Vec2(0, 0), 4000, UIElementType::GAME_OVER_MENU);
        menu_state = 1;
        menu_timer = 0;
        game_over_timer = static_cast<float>(SV_GAME_OVER_TIMER) + 0.1f;
      }
      break;
    case 1: {
      if (menu_timer > 1) game_over_timer -= FRAMETIME_ACTUAL;
      int item;
      if (EscapeWentDown())
        item = 9;
      else if (mouse_up || touch_up)
        item = menu_selection;
      else
        break;
      GameOverAction(item);
      break;
    }
    case 2:
      AdWaitUpdate();
      if (watching_complete) {
        // The continue counts at once and the restored board is the stored
        // game from now on: a quit during the wait resumes it, and an undo
        // never reaches back past the continue to the board that died.
        RestoreGrid();
        game_over_powerup_used += 1;
        SaveGridSaveData(CurrentGameSave());
        next_game_state = GameState::GS_GAMEPLAY;
        gameplay_state = GameplayState::GAMEOVER_POWERUP_WAIT;
        gameplay_timer = -1.5f;
        ui_front->DestroyAll();
        menu_state = 0;
        menu_timer = 0;
      } else if (watching_skipped) {
        menu_state = 1;
        menu_timer = 0;
      }
      break;
    case 3:
      if (menu_timer > 0) {
        advance_didovi = 0;
        advance_score = 0;
        advance_diff = 0;
        next_game_state = GameState::GS_GAMEPLAY;
        menu_state = 0;
        menu_timer = 0;
        prev_td = 0;
        game_over_filter_on = false;
        gameplay_state = GameplayState::INIT;
        gameplay_timer = -0.5f;
        move_timer = 7.5f;
      }
      break;
    default:
      break;
  }
}

void QGame::GameOverAction(int item) {
  switch (item) {
    case 0:  // continue
      if (!ContinueOffered()) break;
      if (AreVideoAdsReady()) {
        AnalyticsEventStandard("Retry_Used");
        ShowAd(true);
        menu_state = 2;
        AudioPlaySelect();
      } else {
        CreatePopup("NO CONNECTION FOUND", "", 3, kBanner, true);
        AudioPlayBack();
      }
      break;
    case 1:  // save replay
      next_game_state = GameState::GS_SHARE;
      menu_state = 0;
      menu_timer = 0;
      ui_front->DestroyAll();
      AudioPlaySelect();
      break;
    case 2:  // play again
      if (!game_over_score_entered) {
        EnterFinalScore();
        SaveToDevice(false);
      }
      menu_state = 3;
      menu_timer = -0.5f;
      ShowAd(false);
      ui_front->DestroyAll();
      PlayCue(SoundEffect::opensettings, 0.3f, 0);
      PlayCue(SoundEffect::playbutton, 0.6f, 0);
      break;
    case 3:
      RateTheGame();
      AudioPlaySelect();
      break;
    case 4:
      next_game_state = GameState::GS_LEADERBOARD;
      menu_state = 0;
      menu_timer = -0.5f;
      ui_front->DestroyAll();
      AudioPlaySelect();
      break;
    case 9:  // back, "No Thanks", Escape
      EnterFinalScore();
      SaveToDevice(false);
      ReturnToMenu();
      AudioPlayBack();
      break;
    default:
      break;
  }
}

void QGame::ReturnToMenu() {
  ui_front->DestroyAll();
  paused = false;
  next_game_state = GameState::GS_MAIN_MENU;
  menu_state = 0;
  menu_timer = 0;
}

// ---------------------------------------------------------------------------
// Entry points nothing in the game calls
// ---------------------------------------------------------------------------

void QGame::MakeGamePause() {
  if (paused || game_state != GameState::GS_GAMEPLAY || menu_state != 1) return;
  menu_state = 0;
  menu_timer = 0;
  paused = true;
  AudioPlayCycle(true);
}

void QGame::UnlockSpeedMode() {
  if (speed_unlocked) return;
  achievements.AchieveMax(AchieveType::SPEED_UNLOCKED, 1);
  speed_unlocked = true;
  CreatePopup("SPEED MODE UNLOCKED!", "", 5, game_state == GameState::GS_GAMEPLAY ? -320.0f : -375.0f, false);
}

void QGame::MakeMove() {}

}  // namespace didovi
