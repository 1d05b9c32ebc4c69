// grid.cpp - the board model: construction, a new game, cell bookkeeping.
#include "core/grid.h"

#include "core/qgame.h"

namespace didovi {

// Sets up the board and keeps its occupancy arrays in line with the blocks. The blocks are the
// source: UpdateCellStates saves the old occupancy, wipes the live cells and marks them again from
// the masks of the alive blocks. The queries on rows and spaces read only the live cells, so they
// are right only once those have been rebuilt or edited to match. The per-frame fades of the
// blocks are advanced here too.
bool Grid::ALLOW_EFFECTS = true;

Grid::Grid(QGame* g) : game(g) {
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++) {
      cells[c][r] = CellState::EMPTY;
      prev_cells[c][r] = CellState::EMPTY;
    }
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++) didovi[c][r] = Block(this, c, r);
  InitGrid();
}

Grid::Grid(QGame* g, WorkingCopy) : game(g) {
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++) {
      cells[c][r] = prev_cells[c][r] = CellState::EMPTY;
      didovi[c][r] = Block(this, c, r);
    }
}

void Grid::InitGrid() {
  state_timer = 0.7f;
  state = GridState::SPAWN;
  shatter_red = shatter_blue = false;
  total_didovi_destroyed = 0;
  drop_destroy_streak = 0;
  breaker_count = 0;
  buster_count = 0;
  ResetGrayCount();
  // Adds to the count that ResetGrayCount has just set, so it must come after that call.
  gray_count += 10;
  buster_countdown = 3;
  locked_row_countdown = GetLockedRowCount();
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++) {
      didovi[c][r].alive = false;
      cells[c][r] = CellState::EMPTY;
    }
  // Runs after the cells are emptied so that prev_cells is empty as well.
  UpdatePrevCells();
}

void Grid::SetCell(int c, int r, CellState s) {
  if (OnBoard(c, r)) cells[c][r] = s;
}

void Grid::UpdatePrevCells() {
  // At 60 frames a second this is 1/30 per call, so a new block fades in over 30 calls, half a
  // second.
  const float rise = 2.0f * QGame::FRAMETIME_ACTUAL;
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++) {
      prev_cells[c][r] = cells[c][r];
      Block& b = didovi[c][r];
      b.landing_glow *= 0.93f;
      b.outline_boost *= 0.95f;
      if (b.create_fade < 1) {
        b.create_fade += rise;
        if (b.create_fade > 1) b.create_fade = 1;
      }
    }
}

void Grid::UpdateCellStates(bool /*update_prev*/) {
  // Must come before the wipe below, or the snapshot would hold an empty board.
  UpdatePrevCells();
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++) cells[c][r] = CellState::EMPTY;
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++)
      if (didovi[c][r].alive) didovi[c][r].AddShapeToGrid();
  // Zero stands both for an empty board and for one with blocks on the floor row only.
  highest_row = 0;
  for (int r = ROWS - 1; r >= 0 && highest_row == 0; r--)
    for (int c = 0; c < COLS; c++)
      if (cells[c][r] == CellState::OCCUPIED) {
        highest_row = r;
        break;
      }
}

bool Grid::IsRowFull(int r) const {
  if (r < 0 || r >= ROWS) return false;
  for (int c = 0; c < COLS; c++)
    if (cells[c][r] != CellState::OCCUPIED) return false;
  return true;
}

bool Grid::IsTopRowClear() const {
  for (int c = 0; c < COLS; c++)
    if (cells[c][ROWS - 1] != CellState::EMPTY) return false;
  return true;
}

// Cells off the board count as not empty, so walls and floor block a piece without a test of their
// own.
bool Grid::SpaceEmpty(int col, int row) const {
  return OnBoard(col, row) && cells[col][row] == CellState::EMPTY;
}

engine::Vec2 Grid::GetPosFromCell(int col, int row) const {
  return {(col - Block::H_C) * QGame::GRID_SZ, (Block::H_R - row) * QGame::GRID_SZ};
}

int Grid::CountAlive() const {
  int n = 0;
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++) n += didovi[c][r].alive ? 1 : 0;
  return n;
}

void Grid::FadeAwayGrid() {
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++) {
      Block& b = didovi[c][r];
      b.landing_glow *= 0.93f;
      b.outline_boost *= 0.95f;
      if (b.create_fade > 0) {
        // Higher rows fade faster: from 1, row 14 loses 24 / 15 = 1.6 a second and is gone in
        // 0.625 s, while the floor row loses 10 / 15 and takes 1.5 s.
        b.create_fade -= (r + 10) / 15.0f * QGame::FRAMETIME_ACTUAL;
        if (b.create_fade < 0) b.create_fade = 0;
      }
    }
}

}  // namespace didovi
