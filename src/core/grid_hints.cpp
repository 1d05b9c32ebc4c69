// grid_hints.cpp - the hint search and the danger warning.
//
// The hint search tries, for each movable block from the top row down and left
// to right, every sideways move on a working copy of the board, lets the copy
// fall and looks for a full row. The working copy is one board made with the
// controller and reset before each test, as a new board would be (its reset
// draws the same random numbers a new board's construction does).
#include <algorithm>

#include "core/qgame.h"
#include "engine/random.h"

namespace didovi {

void Grid::ResetToNew() {
  state = GridState::SPAWN;
  state_timer = 0;
  for (auto& c : breaker_colors) c = BlockColor::BLUE;
  breaker_count = buster_count = buster_countdown = locked_count = locked_row_countdown = 0;
  gray_count = -1;
  prev_drop_idx = -1;
  total_didovi_destroyed = drop_destroy_streak = 0;
  three_count_max = one_count_max = 1;
  drop_count = row_destroy_count = drop_destroy_didovi = drop_destroy_rows = highest_row = 0;
  color_line_attempts = 0;
  fall_speed = fall_amt = 0;
  danger_count = next_destroy_anim_row = game_over_destroy_row = 0;
  row_blue_count = row_red_count = 0;
  shatter_red = shatter_blue = false;
  std::fill(std::begin(busted_rows), std::end(busted_rows), false);
  std::fill(std::begin(full_rows), std::end(full_rows), false);
  std::fill(std::begin(shatter_cols), std::end(shatter_cols), false);
  split_block = 0.05f;
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++) {
      didovi[c][r] = Block(this, c, r);
      cells[c][r] = prev_cells[c][r] = CellState::EMPTY;
    }
  InitGrid();
}

bool Grid::FindHintBlock(bool highlight_block) {
  for (int r = ROWS - 1; r >= 0; r--)
    for (int c = 0; c < COLS; c++) {
      Block& b = didovi[c][r];
      if (b.alive && b.can_move && CanClearLine(b)) {
        if (highlight_block) {
          b.landing_glow = 4;
          b.hint_block = true;
        }
        return true;
      }
    }
  QGame::HINT_COL = -1;
  return false;
}

bool Grid::CanClearLine(Block& b) {
  QGame::ORIG_COL = b.col;
  for (int move = -b.col; move <= COLS - 1 - b.col; move++) {
    if (move == 0) continue;
    if (CloneGridAndTest(b, move)) return true;
  }
  return false;
}

bool Grid::CloneGridAndTest(Block& b, int move) {
  Grid& copy = *game->hint_grid;
  copy.ResetToNew();
  copy.CopyData(*this);
  if (!copy.MaybeMoveBlockMulti(copy.didovi[b.col][b.row], move)) return false;
  copy.DropAll();
  copy.UpdateCellStates(false);
  for (int r = 0; r < ROWS; r++)
    if (copy.IsRowFull(r)) return true;
  return false;
}

void Grid::CopyData(const Grid& src) {
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++) {
      didovi[c][r].Copy(src.didovi[c][r]);
      cells[c][r] = src.cells[c][r];
      prev_cells[c][r] = src.prev_cells[c][r];
    }
  state = GridState::READY;
}

bool Grid::MaybeMoveBlockMulti(Block& b, int move) {
  const int dir = move < 0 ? -1 : 1;
  const int steps = move < 0 ? -move : move;
  Block* cur = &b;
  for (int k = 0; k < steps; k++) {
    if (!MaybeMoveBlock(*cur, dir)) return false;
    cur = &didovi[cur->col + dir][cur->row];
  }
  QGame::HINT_COL = cur->col;
  QGame::HINT_ROW = cur->row;
  return true;
}

void Grid::DropAll() {
  for (int pass = 0; pass < 15; pass++) {
    UpdatePrevCells();
    drop_count = 0;
    for (int c = 0; c < COLS; c++)
      for (int r = 0; r < ROWS; r++)
        if (didovi[c][r].alive) MaybeDropBlock(didovi[c][r]);
    if (drop_count == 0) break;
  }
}

bool Grid::AreYouInDanger() const {
  bool row11 = false, row12 = false;
  for (int c = 0; c < COLS; c++) {
    if (cells[c][11] == CellState::OCCUPIED) row11 = true;
    if (cells[c][12] == CellState::OCCUPIED) row12 = true;
  }
  return row11 && row12;
}

void Grid::UpdateDropAndDanger() {
  QGame& g = *game;
  g.show_drop_button = true;
  g.danger_of_dying = AreYouInDanger();
  if (g.danger_of_dying) {
    g.CreateTutPopup2(TutType::DANGER);
    const float pitch = engine::Random::Range(-0.02f, 0.02f);
    g.PlaySoundCooldown(SoundEffect::_warning, 0.8f, pitch, 0.05f);
  }
}

void Grid::AddDangerFlashing() {
  QGame& g = *game;
  danger_count = (danger_count + 1) % 60;
  if (danger_count == 0) g.PlayCue(SoundEffect::warning, 0.5f, 0);
  if (danger_count <= 44) {
    const int r = std::clamp(14 - danger_count / 3, 0, 14);
    for (int c = 0; c < COLS; c++) g.grid_vol[c * 15 + r] += (0.03f * r + 0.03f) * g.danger_fade;
  }
}

}  // namespace didovi
