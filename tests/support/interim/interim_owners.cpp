// interim/interim_owners.cpp - stand-ins, for the test and benchmark executables only,
// for operations the board calls whose modules are being written alongside:
// snapshots (gameplay flow), the enjoy prompt (menus).
// Delete each one when its module lands on main (the linker reports the
// duplicate).
#include "core/qgame.h"

namespace didovi {


void QGame::SaveGridSaveData(GridSave& gs) {
  gs.is_valid = true;
  for (int c = 0; c < 8; c++)
    for (int r = 0; r < 15; r++) {
      const Block& b = grid->didovi[c][r];
      Block& d = gs.didovi[c][r];
      d.alive = b.alive;
      if (!b.alive) continue;
      d.color = b.color;
      d.shape_type = b.shape_type;
      d.type = b.type;
      d.just_spawned = b.just_spawned;
    }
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
  dest.is_valid = true;
  for (int c = 0; c < 8; c++)
    for (int r = 0; r < 15; r++) {
      const Block& b = src.didovi[c][r];
      Block& d = dest.didovi[c][r];
      d.alive = b.alive;
      if (!b.alive) continue;
      d.color = b.color;
      d.shape_type = b.shape_type;
      d.type = b.type;
      d.just_spawned = b.just_spawned;
    }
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

void QGame::ShowEnjoyTheGame() {}

}  // namespace didovi
