// grid_save.h - a snapshot of a game in progress.
//
// A GridSave holds every cell of a board (only alive, colour, shape type, type
// and just_spawned of each are used) and the board's and the controller's
// counters. The controller keeps three: the normal game, the speed game and
// the in-memory undo point.
#pragma once
#include "core/block.h"

namespace didovi {

struct GridSave {
  static constexpr int COLS = 8;
  static constexpr int ROWS = 15;
  bool is_valid = false;
  Block didovi[COLS][ROWS];
  BlockColor breaker_colors[5] = {};
  int breaker_count = 0;
  int buster_count = 0;
  int locked_count = 0;
  int gray_count = -1;
  int prev_drop_idx = -1;
  int buster_countdown = 0;
  int locked_row_countdown = 0;
  int total_didovi_destroyed = 0;
  int drop_destroy_streak = 0;
  int powerup_used = 0;
  int game_score = 0;
  int difficulty = 0;

  GridSave() {
    for (int c = 0; c < COLS; c++)
      for (int r = 0; r < ROWS; r++) didovi[c][r] = Block(nullptr, c, r);
  }
};

}  // namespace didovi
