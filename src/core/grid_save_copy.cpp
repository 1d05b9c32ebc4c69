// grid_save_copy.cpp - board snapshots in memory.
//
// A GridSave holds a game in progress: every cell and the board's and the
// controller's counters. Three copies run between them:
//   SaveGridSaveData   board    -> snapshot
//   CopyGridSaveData   snapshot -> snapshot
//   LoadGridSaveData   snapshot -> board (only a valid snapshot)
// All three share one cell rule: the destination's `alive` follows the source,
// and only a live cell also takes colour, shape type, type and just_spawned
// (a dead cell keeps whatever the destination held). Restored blocks fade in
// from the floor upward: row r starts with create_fade -0.1 * r.
//
// The game snapshots (normal and speed game) are rewritten at every spawn and
// are what the save file stores; the undo snapshot lives only in memory.
#include "core/qgame.h"

namespace didovi {

namespace {

void CopyCell(const Block& src, Block& dest) {
  dest.alive = src.alive;
  if (!src.alive) return;
  dest.color = src.color;
  dest.shape_type = src.shape_type;
  dest.type = src.type;
  dest.just_spawned = src.just_spawned;
}

}  // namespace

void QGame::InitGridSaveData() {
  grid_save_main = GridSave();
  grid_save_speed = GridSave();
  grid_save_undo = GridSave();
}

void QGame::SaveGridSaveData(GridSave& gs) {
  gs.is_valid = true;
  for (int c = 0; c < Grid::COLS; c++)
    for (int r = 0; r < Grid::ROWS; r++) CopyCell(grid->didovi[c][r], gs.didovi[c][r]);
  for (int i = 0; i < 5; i++) gs.breaker_colors[i] = grid->breaker_colors[i];
  gs.breaker_count = grid->breaker_count;
  gs.buster_count = grid->buster_count;
  gs.locked_count = grid->locked_count;
  gs.gray_count = grid->gray_count;
  gs.prev_drop_idx = grid->prev_drop_idx;
  gs.buster_countdown = grid->buster_countdown;
  gs.locked_row_countdown = grid->locked_row_countdown;
  gs.total_didovi_destroyed = grid->total_didovi_destroyed;
  gs.drop_destroy_streak = grid->drop_destroy_streak;
  gs.game_score = game_score;
  gs.difficulty = difficulty;
  gs.powerup_used = game_over_powerup_used;
}

void QGame::CopyGridSaveData(const GridSave& src, GridSave& dest) {
  if (&src == &dest) {
    dest.is_valid = true;
    return;
  }
  dest.is_valid = true;
  for (int c = 0; c < GridSave::COLS; c++)
    for (int r = 0; r < GridSave::ROWS; r++) CopyCell(src.didovi[c][r], dest.didovi[c][r]);
  for (int i = 0; i < 5; i++) dest.breaker_colors[i] = src.breaker_colors[i];
  dest.breaker_count = src.breaker_count;
  dest.buster_count = src.buster_count;
  dest.locked_count = src.locked_count;
  dest.gray_count = src.gray_count;
  dest.prev_drop_idx = src.prev_drop_idx;
  dest.buster_countdown = src.buster_countdown;
  dest.locked_row_countdown = src.locked_row_countdown;
  dest.total_didovi_destroyed = src.total_didovi_destroyed;
  dest.drop_destroy_streak = src.drop_destroy_streak;
  dest.powerup_used = src.powerup_used;
  dest.game_score = src.game_score;
  dest.difficulty = src.difficulty;
}

void QGame::LoadGridSaveData(const GridSave& gs, bool undo) {
  if (!gs.is_valid) return;
  for (int c = 0; c < Grid::COLS; c++)
    for (int r = 0; r < Grid::ROWS; r++) {
      Block& b = grid->didovi[c][r];
      CopyCell(gs.didovi[c][r], b);
      if (b.alive) b.create_fade = -0.1f * static_cast<float>(r);
    }
  for (int c = 0; c < Grid::COLS; c++)
    for (int r = 0; r < Grid::ROWS; r++) grid->didovi[c][r].FixUpAfterLoad();

  for (int i = 0; i < 5; i++) grid->breaker_colors[i] = gs.breaker_colors[i];
  grid->breaker_count = gs.breaker_count;
  grid->buster_count = gs.buster_count;
  grid->locked_count = gs.locked_count;
  grid->gray_count = gs.gray_count;
  grid->prev_drop_idx = gs.prev_drop_idx;
  grid->buster_countdown = gs.buster_countdown;
  grid->locked_row_countdown = gs.locked_row_countdown;
  grid->total_didovi_destroyed = gs.total_didovi_destroyed;
  grid->drop_destroy_streak = gs.drop_destroy_streak;
  game_score = gs.game_score;
  difficulty = gs.difficulty;
  game_over_powerup_used = gs.powerup_used;

  grid->CalculateSubDifficulty(false);
  grid->UpdateCellStates(false);
  grid->LoadFinalizeEffects(undo);
}

void QGame::RestoreGrid() {
  Grid::ALLOW_EFFECTS = false;
  LoadGridSaveData(grid_save_undo, true);
  grid_save_undo.is_valid = false;
  Grid::ALLOW_EFFECTS = true;
  grid->state = GridState::READY;
}

}  // namespace didovi
