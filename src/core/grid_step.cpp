// grid_step.cpp - the board's per-frame step, scoring at spawn, and the board
// animations of game over, undo and loading.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/qglobal.h"
#include "core/qgame.h"
#include "engine/log.h"
#include "engine/random.h"
#include "host/engine_audio_layer.h"

namespace didovi {

namespace {
// Tuning values that divide or cap are kept at 1 or more when set; this second
// guard keeps a stray value from ever dividing by zero.
int AtLeast1(int v) { return v < 1 ? 1 : v; }

// The score grows by `points` but never past QGame::SCORE_MAX, however long
// the game and whatever the tuning values.
void AddToScore(int& score, int64_t points) {
  // The sum is formed in 64 bits, so it cannot overflow int before the clamp brings it into range.
  score = static_cast<int>(std::clamp<int64_t>(score + points, 0, QGame::SCORE_MAX));
}
}  // namespace

// Runs the board as a state machine. FALLING leads to DESTROY and DESTROY_ANIM, then back to
// FALLING if rows were cleared, or on to SPAWN and READY if not. prev_cells is refreshed first
// because CanDrop tests against it.
void Grid::UpdateGrid() {
  UpdatePrevCells();
  state_timer -= QGame::FRAMETIME_ACTUAL;
  QGame& g = *game;

  switch (state) {
    case GridState::WAITING_FOR_AD:
    case GridState::GAMEOVER:
    case GridState::NUM:
      break;

    case GridState::READY:
      // Counts down in READY alone. Each expiry takes one off the count and stops the timer at 0,
      // and the popup shows once the count is used up. A negative count switches this off.
      if (g.enjoy_the_game_popup_timer > 0 && g.enjoy_the_game_popup_count >= 0) {
        g.enjoy_the_game_popup_timer -= QGame::FRAMETIME_ACTUAL;
        if (g.enjoy_the_game_popup_timer <= 0) {
          g.enjoy_the_game_popup_count -= 1;
          g.enjoy_the_game_popup_timer = 0;
          if (g.enjoy_the_game_popup_count <= 0) g.ShowEnjoyTheGame();
        }
      }
      break;

    case GridState::FALLING: {
      if (state_timer > 0) break;
      drop_count = 0;
      const float s = g.slowdown_amount;
      // slowdown_amount scales both the acceleration and the top speed. With both factors at 1 and
      // a start from rest, fall_amt reaches 1.08 on the eighth frame, which gives the first
      // one-row step.
      fall_speed = std::min(0.5f * s, fall_speed + 0.03f * s * QGame::FRAMETIME_RATIO);
      fall_amt += fall_speed;
      // A fresh clear forces a drop pass even if fall_amt is short of 1. After four rows the speed
      // is -0.04, so the first frame brings fall_amt to about 0.99 at normal speed.
      if (fall_amt >= 1 || row_destroy_count >= 1) {
        // Rows are visited from the floor up. A dropped block lands in a slot already visited, so
        // it falls one row per pass.
        for (int c = 0; c < COLS; c++)
          for (int r = 0; r < ROWS; r++)
            if (didovi[c][r].alive) MaybeDropBlock(didovi[c][r]);
        fall_amt -= 1;
        row_destroy_count = 0;
        // A pass in which nothing moved or shattered means the board has settled.
        if (drop_count == 0) {
          state_timer = 0.1f;
          state = GridState::DESTROY;
        }
      }
      break;
    }

    case GridState::DESTROY:
      if (state_timer > 0) break;
      row_destroy_count = 0;
      DestroyFullRows();
      if (row_destroy_count >= 1) {
        g.achievements.AchieveAddValue(AchieveType::ROWS_DESTROYED, row_destroy_count);
        fall_amt = 1;
        drop_destroy_rows += row_destroy_count;
        // A negative speed holds the blocks back briefly before they fall, longer for bigger
        // clears: -0.02 for one row, -0.04 for four.
        fall_speed = -0.02f * std::sqrt(static_cast<float>(row_destroy_count));
      }
      UpdateCellStates(false);
      state = GridState::DESTROY_ANIM;
      next_destroy_anim_row = 0;
      // Gives the clearing animation one DA_SPD per row up to highest_row, read after
      // UpdateCellStates. Without a clear the timer is 0 and the state ends on the next frame.
      state_timer = row_destroy_count >= 1 ? (highest_row + 1) * DA_SPD : 0.0f;
      break;

    case GridState::DESTROY_ANIM:
      UpdateDestroyAnim();
      if (state_timer <= 0) {
        // row_destroy_count still holds the result of DESTROY here. A clear lets the blocks above
        // fall and perhaps complete more rows; the spawn waits until a check finds none.
        if (row_destroy_count >= 1) {
          state = GridState::FALLING;
          state_timer = 0;
        } else {
          state = GridState::SPAWN;
          state_timer = 0.1f;
        }
        // Drops any speed left from the last fall but keeps the negative start set by a clear.
        fall_speed = std::min(0.0f, fall_speed);
      }
      break;

    case GridState::SPAWN:
      if (state_timer > 0) break;
      SpawnStep();
      break;

    case GridState::TUTORIAL_SWITCH:
      if (state_timer < 0) TutorialSwitchStep();
      break;
  }
}

// ==== Falling ====

bool Grid::CanDrop(const Block& b) {
  bool any = false;
  // Finds the lowest filled cell in each column of the mask and needs an empty cell under all of
  // them. The anchor is mask cell [1][1], hence the -1 when turning mask positions into board
  // positions.
  for (int i = 0; i < Block::MAX; i++) {
    int lowest = -1;
    for (int j = 0; j < Block::MAX; j++)
      if (b.shape[i][j]) {
        lowest = j;
        break;
      }
    if (lowest < 0) continue;
    any = true;
    const int c = b.col + i - 1, r = b.row + lowest - 1;
    if (!OnBoard(c, r)) {
      engine::log::Error("Tried to test CanDrop on a block that appears to be outside the boundaries");
      return false;
    }
    if (r <= 0) return false;
    if (prev_cells[c][r - 1] != CellState::EMPTY) return false;
  }
  // A block with an empty mask covers nothing and never falls.
  return any;
}

void Grid::MaybeDropBlock(Block& b) {
  if (CanDrop(b)) {
    if (b.row <= 0 || didovi[b.col][b.row - 1].alive) {
      // Only a block that lost its anchor cell could get here; it stays put.
      engine::log::Error("Tried to drop a block from row 0");
    } else {
      // A drop moves the whole block into the slot below. Its shape leaves the grid first and is
      // entered again from the new slot, and the old slot goes dead.
      b.RemoveShapeFromGrid();
      Block& below = didovi[b.col][b.row - 1];
      below.Copy(b);
      below.AddShapeToGrid();
      below.dropping = true;
      drop_count += 1;
      b.alive = false;
    }
  } else if (ALLOW_EFFECTS) {
    // Reached when the block cannot fall. With effects switched off it neither shatters anything
    // nor glows.
    bool split = false;
    if (b.type == BlockType::GRAY) {
      split = ShatterBelowGray(b);
      if (split) {
        PlayShatterDownEffect(b);
        // Counting the shatter as a movement keeps the state in FALLING, so there is another pass
        // for what is left below.
        drop_count += 1;
      }
    }
    // dropping is still set from the previous pass if the block has just landed, so glow and shake
    // come once per landing.
    if (b.dropping || split) {
      b.landing_glow += fall_speed + 0.5f;
      game->camera->PlayShake(CameraShakeType::STANDARD_DROP, fall_speed * fall_speed, true);
    }
  }
  // Clears the flag on this slot. After a drop the copy in the slot below keeps its own flag set.
  b.dropping = false;
}

// ==== Clearing animation ====

void Grid::UpdateDestroyAnim() {
  for (int i = next_destroy_anim_row; i < ROWS; i++) {
    // Rows play from the floor up, one DA_SPD apart. With highest_row 4 the timer starts at 5 *
    // DA_SPD: row 0 plays once it is below 5, row 1 below 4. next_destroy_anim_row keeps a row
    // from playing twice.
    if (state_timer < (highest_row - i + 1) * DA_SPD) {
      for (int c = 0; c < COLS; c++) didovi[c][i].PlayDestroyAnim();
      next_destroy_anim_row += 1;
    }
  }
}

// ==== Spawn: scoring, levels, difficulty, new pieces ====

int Grid::CalculateScore(int blocks, int rows) const {
  const float factor = (rows - 1) * 0.5f + 1.0f;
  // One row counts 1.0 times, three rows 2.0 times. The small extra keeps a product just under a
  // whole number from losing a point when it is cut to int.
  const float points = static_cast<float>(blocks * QGame::SV_BLOCK_SCORE) + 0.001f;
  return static_cast<int>(factor * points);
}

void Grid::SpawnStep() {
  QGame& g = *game;
  // A top row still occupied when new pieces are due ends the game, except during the tutorial.
  if (!IsTopRowClear() && g.tutorial_state >= TutorialState::DONE) {
    if (drop_destroy_didovi > 0) engine::log::Error("WTF: You destroyed blocks but died? HOW!");
    engine::log::Info("GAME OVER MAN!");
    g.gameplay_state = GameplayState::GAMEOVER_INIT;
    state = GridState::GAMEOVER;
    return;
  }

  // 1-4: score, streak, blocks, gain.
  const int before = g.game_score;
  AddToScore(g.game_score, CalculateScore(drop_destroy_didovi, drop_destroy_rows));
  if (drop_destroy_didovi >= 1) {
    if (drop_destroy_streak < QGame::SMALL_COUNT_MAX) drop_destroy_streak += 1;
    // The streak bonus starts with the second scoring drop in a row: 4 points, then 8, then 12.
    if (drop_destroy_streak >= 2) AddToScore(g.game_score, 4 * static_cast<int64_t>(drop_destroy_streak - 1));
  } else {
    drop_destroy_streak = 0;
  }
  total_didovi_destroyed += drop_destroy_didovi;
  // Measured as the real change in score, so points cut off at SCORE_MAX do not count as gain.
  int gain = g.game_score - before;
  if (g.used_drop_button) gain += QGame::SV_DROP_BONUS;
  g.used_drop_button = false;

  // 5: popups, multiplier and level.
  if (gain >= 1 && g.tutorial_state >= TutorialState::DONE) {
    std::string text = "+" + QUtility::ConvertToScore(gain);
    if (g.score_multiplier >= 2) {
      // The clearing points are already in the score, so only the extra share is added: a gain of
      // 40 at x3 adds 80 more.
      AddToScore(g.game_score, static_cast<int64_t>(g.score_multiplier - 1) * gain);
      text += " (x" + std::to_string(g.score_multiplier) + ")";
    }
    g.CreateScorePopup(text, 2.5f + 0.005f * gain);
    g.score_flash += (gain + 10) * 0.03f;
    g.last_score_increase = gain;
    g.CreateAwesomePopup(gain);

    // Rises by one level per spawn at most. If more is due, later scoring spawns catch up.
    if (total_didovi_destroyed >= g.next_display_level) {
      g.next_display_level += QGame::SV_DIDOVI_PER_LEVEL;
      g.display_level += 1;
      const int cap = AtLeast1(QGame::SV_LEVEL_CAP);
      if (g.display_level <= cap) {
        // k reaches 0 once per SV_LEVELS_PER_INCREASE levels, and that level raises the
        // multiplier. With an offset of 0 and 5 levels per increase, this happens at levels 5 and
        // 10 if the cap allows.
        const int k = std::clamp(g.display_level + QGame::SV_LEVEL_INCREASE_OFFSET, 0, cap) %
                      AtLeast1(QGame::SV_LEVELS_PER_INCREASE);
        const std::string level = "DIFFICULTY LEVEL " + std::to_string(g.display_level);
        if (k != 0) {
          g.CreatePopup(level, "", 3, QGame::POPUP_OFFSET, true);
          g.PlayCue(SoundEffect::_difficultyup, 0.8f, -0.1f);
        } else {
          g.score_multiplier += QGame::SV_MULTIPLIER_INCREASE;
          g.CreatePopup("MULTIPLIER INCREASED TO " + std::to_string(g.score_multiplier) + "x", level, 3,
                        QGame::POPUP_OFFSET, true);
          g.PlayCue(SoundEffect::_difficultyup, 0.9f, 0);
        }
      }
      if (g.display_level % AtLeast1(QGame::SV_LEVELS_PER_COLOR) == 0) g.RandomizeColors(0);
    }
  }

  // 6-7: share flash, reset the drop's counters.
  if (drop_destroy_rows >= 4) {
    g.share_flash = drop_destroy_rows * 0.1f + 0.3f;
    g.share_flashing = gain >= 100;
  } else {
    g.share_flashing = false;
  }
  // These two add up over all clears of one drop, so they are reset only after scoring and the
  // share flash have read them.
  drop_destroy_didovi = 0;
  drop_destroy_rows = 0;

  // 8: difficulty.
  if (g.difficulty == 0 && total_didovi_destroyed >= QGame::SV_DIFFICULTY_1) {
    g.difficulty = 1;
    g.easy_mode = false;
    g.sub_difficulty = 0;
  } else if (g.difficulty == 1 && total_didovi_destroyed >= QGame::SV_DIFFICULTY_2) {
    g.difficulty = 2;
    g.sub_difficulty = 0;
  } else {
    CalculateSubDifficulty(true);
  }

  // 9: locked blocks owed.
  if (locked_row_countdown <= 0) {
    locked_row_countdown = GetLockedRowCount();
    locked_count += 1;
  }

  // 10-11: undo point invalid; next state.
  g.grid_save_undo.is_valid = false;
  // Has to run before the pieces are placed: it may set TUTORIAL_SWITCH, which keeps the top free
  // for the next fixed layout.
  if (g.tutorial_state <= TutorialState::COLOR_LINE) {
    TutorialSpawnSwitch();
  } else {
    state_timer = 0.1f;
    state = GridState::READY;
  }

  // 12: the stored snapshot still shows the board before this move.
  GridSave& current = g.speed_mode ? g.grid_save_speed : g.grid_save_main;
  if (g.undo_used) {
    g.undo_used = false;
  } else {
    g.CopyGridSaveData(current, g.grid_save_undo);
  }

  // 13: new pieces.
  if (g.tutorial_state >= TutorialState::COLOR_LINE && state != GridState::TUTORIAL_SWITCH) {
    if (g.tutorial_state <= TutorialState::CLEARED_2_LINES && highest_row <= 6) {
      // Uses the patterns of difficulty 2 while g.difficulty itself stays as it is.
      CreateNewDidovi(2);
      engine::log::Info("Adding more blocks until you clear 3 lines after tutorial");
    } else {
      CreateNewDidovi(g.difficulty);
    }
  }

  // 14-16.
  g.SaveGridSaveData(current);
  UpdateDropAndDanger();
  // The older flag is moved first; the other way round both would hold the current danger.
  g.was_in_danger2 = g.was_in_danger;
  g.was_in_danger = g.danger_of_dying;
  g.total_movex = 0;

  // 17: the replay keeps this move once the board has stayed quiet 1.25 s.
  g.StopReplayRecording(1.25f);

  // 18-19.
  UpdateMoveStates();
  if (g.tutorial_state >= TutorialState::CLEAR2) {
    // The hint search runs without effects and only its yes or no is kept. Effects must come back
    // on, or gray blocks would stop shattering.
    ALLOW_EFFECTS = false;
    g.can_use_hint = FindHintBlock(false);
    QGame::HINT_COL = -1;
    ALLOW_EFFECTS = true;
  }
}

void Grid::CalculateSubDifficulty(bool /*can_show_popup*/) {
  QGame& g = *game;
  if (g.difficulty < 2) {
    g.sub_difficulty = 0;
    if (g.best_score_normal < 800 && !g.speed_mode && g.difficulty == 0) g.easy_mode = true;
  } else if (g.difficulty == 2) {
    if (g.sub_difficulty == 10) return;
    const int step = AtLeast1(QGame::SV_DIFFICULTY_SUB);
    // The first full step after SV_DIFFICULTY_2 still gives 0. With a step of 100, 250 blocks past
    // it give 1 and 1100 give 10.
    const int v = std::clamp((total_didovi_destroyed - QGame::SV_DIFFICULTY_2 - step) / step, 0, 10);
    if (v > g.sub_difficulty) engine::log::Info("Sub difficulty up: " + std::to_string(v));
    g.sub_difficulty = v;
  }
}

// ==== Animations driven by the gameplay flow ====

void Grid::GameOverAnim(float anim_amt) {
  // std::max keeps a stronger glow, such as one from a landing, from being dimmed.
  auto glow_row = [this](int i) {
    for (int c = 0; c < COLS; c++) {
      Block& b = didovi[c][i];
      if (!b.alive) continue;
      const float glow = engine::Random::Range(0.5f, 0.7f);
      b.landing_glow = std::max(b.landing_glow, glow);
    }
  };
  // Up to 1 the glow spreads down from the top: at 0.5 it covers rows 9 and up.
  if (anim_amt < 1) {
    for (int i = 0; i < ROWS; i++)
      if (i > (1 - anim_amt) * 16) glow_row(i);
    return;
  }
  for (int i = ROWS - 1; i >= 0; i--) {
    // From 1 on the rows are destroyed from the top down: at 1.5 the limit is 7.2, so rows 8 and
    // up are gone. The factor 1.1 finishes row 0 shortly before 2.
    if (i > (1 - 1.1f * (anim_amt - 1)) * 16) {
      for (int c = 0; c < COLS; c++)
        if (didovi[c][i].alive) didovi[c][i].DestoryGameOver(true);
      // Plays the row effect once per row, which needs game_over_destroy_row to start above the
      // top row.
      if (i < game_over_destroy_row) {
        PlayRowDestroyEffect(i, BlockColor::NUM);
        game_over_destroy_row = i;
      }
    } else {
      glow_row(i);
    }
  }
}

void Grid::UndoAnim(float anim_amt) {
  for (int i = 0; i < ROWS; i++)
    if (i < (1 - anim_amt) * 16)
      for (int c = 0; c < COLS; c++)
        if (didovi[c][i].alive) didovi[c][i].DestoryGameOver(true);
}

void Grid::DestroyAllDidovi() {
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++)
      if (didovi[c][r].alive) {
        didovi[c][r].alive = false;
        didovi[c][r].DestoryGameOver(true);
      }
}

void Block::DestoryGameOver(bool game_over) {
  for (int i = 0; i < MAX; i++)
    for (int j = 0; j < MAX; j++)
      if (shape[i][j]) {
        PlayDestroyEffect(i, j, game_over);
        // Emptying the mask as it goes means a second call on the same block plays nothing more.
        shape[i][j] = false;
      }
  alive = false;
}

void Grid::LoadFinalizeEffects(bool undo) {
  QGame& g = *game;
  for (int r = 0; r < ROWS; r++) {
    bool occupied = false;
    // Reads cells, so UpdateCellStates has to run before this, as LoadGridSaveData does.
    for (int c = 0; c < COLS; c++)
      if (cells[c][r] == CellState::OCCUPIED) occupied = true;
    if (occupied)
      g.CreateMSP(MSPType::DELAYED_LOAD, {0, (7 - r) * QGame::GRID_SZ}, g.C_gray9, g.C_gray8, 3 * r + 10);
  }
  g.CreatePopup(undo ? "GOING BACK 1 MOVE" : "LOADING GRID", "", 2.5f, 0, true);
}

}  // namespace didovi
